#!/bin/bash
# Runs the examples of README.md as written and compares what they print with what
# README shows.
#
# The convention: every fenced block opened by a line "```console" is an example.
# In it, a line starting with "$ " is a command (a line ending in a backslash goes on
# on the next line); the lines up to the next command or the block's end are what the
# command prints, standard output and standard error together. Other fences ("```sh"
# for the set-up and installing commands) are not run.
#
# All examples run in order in one bash session, in a fresh temporary directory that
# holds a copy of samples/, with the directory of the built velloquin-font first in
# PATH, so README's commands are typed as a user types them after installing. Each
# command of "velloquin-font --help" must have an example.
# Usage: readme_examples.sh README.md SOURCE_DIR VELLOQUIN_FONT
set -euo pipefail
readme=$1 source=$2 tool=$(realpath "$3")
[ -f "$readme" ] || { echo "FAIL: no $readme" >&2; exit 1; }
[ -x "$tool" ] || { echo "FAIL: no tool at $tool" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/work"
cp -R "$source/samples" "$dir/work/samples"

# The script that replays the examples and the transcript README shows. Each command
# is echoed from a quoted here-document, so it needs no escaping.
awk -v script="$dir/examples.sh" -v expected="$dir/expected" '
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
' "$readme" || { echo "FAIL: README.md's examples cannot be read" >&2; exit 1; }

(cd "$dir/work" && PATH="$(dirname "$tool"):$PATH" LC_ALL=C.UTF-8 bash --norc --noprofile "$dir/examples.sh") \
  >"$dir/actual" 2>&1 || true
status=0
if ! diff -u --label "README.md shows" --label "the examples print" "$dir/expected" "$dir/actual"; then
  echo "FAIL: README.md's examples print something else (above, - README, + the run)" >&2
  status=1
fi

# One example at least for each command.
commands=$(grep -o 'velloquin-font [a-z][a-z-]*' "$dir/examples.sh" | sort -u)
for command in $("$tool" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
  grep -qx "velloquin-font $command" <<<"$commands" ||
    { echo "FAIL: README.md has no example of velloquin-font $command" >&2; status=1; }
done
[ "$status" -eq 0 ] && echo PASS
exit "$status"
