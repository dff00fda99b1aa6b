#!/bin/bash
# Runs the examples of README.md and docs/tutorial.md as written and compares what they
# print with what the documents show.
#
# The convention: every fenced block opened by a line "```console" is an example.
# In it, a line starting with "$ " is a command (a line ending in a backslash goes on
# on the next line); the lines up to the next command or the block's end are what the
# command prints, standard output and standard error together. Other fences ("```sh"
# for the set-up and installing commands) are not run.
#
# Each document's examples run in order in one bash session of their own, in a fresh
# temporary directory that holds a copy of samples/, with the directory of the built
# velloquin-font first in PATH, so the commands are typed as a user types them after
# installing. Each command of "velloquin-font --help" must have an example in one of
# the documents.
# Usage: readme_examples.sh SOURCE_DIR VELLOQUIN_FONT DOCUMENT.md...
set -euo pipefail
source=$1 tool=$(realpath "$2")
shift 2
[ $# -gt 0 ] || { echo "FAIL: no documents given" >&2; exit 1; }
[ -x "$tool" ] || { echo "FAIL: no tool at $tool" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

# The examples of document $1 (named $2) run in directory $3: the script that replays them and the
# transcript the document shows, then the run compared with it. Each command is echoed
# from a quoted here-document, so it needs no escaping.
run_examples() {
  local document=$1 name=$2 here=$3
  mkdir -p "$here/work"
  cp -R "$source/samples" "$here/work/samples"
  : >"$here/examples.sh"
  : >"$here/expected"
  awk -v script="$here/examples.sh" -v expected="$here/expected" '
    function flush() {
      if (command == "") return
      printf "cat <<'"'"'VQ_README_EOF'"'"'\n$ %sVQ_README_EOF\n{\n%s} 2>&1\n", command, command >> script
      command = ""
    }
    /^```console[[:space:]]*$/ { inblock = 1; blocks++; next }
    inblock && /^```[[:space:]]*$/ { flush(); inblock = 0; next }
    !inblock { next }
    { print >> expected }
    continued { command = command $0 "\n"; continued = /\\$/; next }
    /^\$ / { flush(); command = substr($0, 3) "\n"; continued = /\\$/; commands++; next }
    command == "" { printf "%s:%d: output before any command in an example\n", FILENAME, FNR; bad = 1 }
    END {
      if (inblock) { printf "%s: an example block is not closed\n", FILENAME; bad = 1 }
      if (commands == 0) { printf "%s: no example blocks (```console)\n", FILENAME; bad = 1 }
      exit bad
    }
  ' "$document" || { echo "FAIL: the examples of $document cannot be read" >&2; return 1; }

  (cd "$here/work" && PATH="$(dirname "$tool"):$PATH" LC_ALL=C.UTF-8 bash --norc --noprofile "$here/examples.sh") \
    >"$here/actual" 2>&1 || true
  diff -u --label "$name shows" --label "its examples print" "$here/expected" "$here/actual" ||
    { echo "FAIL: the examples of $name print something else (above, - $name, + the run)" >&2; return 1; }
}

k=0
for document in "$@"; do
  k=$((k + 1))
  name=${document#"$source"/}
  [ -f "$document" ] || { echo "FAIL: no $document" >&2; status=1; continue; }
  run_examples "$document" "$name" "$dir/$k" || status=1
done

# One example at least for each command, in one of the documents.
commands=$(cat "$dir"/*/examples.sh 2>/dev/null |
  grep -o 'velloquin-font [a-z][a-z-]*' | sort -u)
for command in $("$tool" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
  grep -qx "velloquin-font $command" <<<"$commands" ||
    { echo "FAIL: no example of velloquin-font $command in $*" >&2; status=1; }
done
[ "$status" -eq 0 ] && echo PASS
exit "$status"
