#!/bin/sh
# Counts what one event costs the editor, on a private Xvfb server, without changing the
# program: EVENTS clicks on the editor's pixel (2, 0) (or EVENTS slider steps, Left and
# Right in turn, with -k), sent by xdotool 100 ms apart on the given font file, and
# divided by EVENTS.
#   - system calls, by `strace -c -f` attached to the running program (all threads);
#   - with gdb attached instead, the times these functions were entered (breakpoints
#     with an ignore count: the program runs on, gdb only counts):
#       passes    QEventDispatcherGlib::processEvents, one pass of the event loop
#       events    QCoreApplication::notifyInternal2, every event delivered
#       posted    QCoreApplication::postEvent
#       timers    notifyInternal2 with a QEvent::Timer
#       syncs     QWidgetRepaintManager::paintAndFlush, one paint of the window
#       widgets   QWidgetPrivate::drawWidget, one widget painted
#       requests  xcb_send_request_with_fds64, every X request Qt sends through XCB
#       replies   xcb_wait_for_reply(64) and xcb_request_check, each a round trip
# The same attachments over the same time without events are counted too ("idle") and
# taken off. Start-up is not counted: the tools attach once the window has settled.
# FONT "worst" is the font that asks most of a redraw (see common.sh).
# With -b, the bare window (bench/bare_window --flip 352 688) instead of the editor, which
# inverts the 16 x 16 square under the pointer on each event; FONT is then ignored.
# Usage: bench/breakdown.sh [-k] [-b] [-n EVENTS] [BUILD_DIR] FONT
# Exits 77 when Xvfb, xdotool, strace or gdb is missing, 1 on any other failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
events=100
keys=0
bare=0
while [ $# -gt 0 ]; do
  case $1 in
    -k) keys=1; shift ;;
    -b) bare=1; shift ;;
    -n) events=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -eq 2 ]; then
  build=$(cd "$1" && pwd)
  shift
else
  build=$(cd "$here/../build" && pwd)
fi
[ $# -eq 1 ] || { echo "usage: bench/breakdown.sh [-k] [-n EVENTS] [BUILD_DIR] FONT" >&2; exit 2; }
font=$1
[ $bare = 1 ] || [ "$font" = worst ] || font=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
editor=$build/velloquin
[ -x "$editor" ] || { echo "no $editor: build first" >&2; exit 1; }
. "$here/../tests/support/require_tools.sh"
vq_require_tools xdotool strace gdb timeout
. "$here/common.sh"
if [ $bare = 0 ] && [ "$font" = worst ]; then
  make_worst_font "$work/worst.font"
  font=$work/worst.font
fi
# The program edits the font: each run gets a fresh copy.
copy=$work/edited.font

# start: the editor on a fresh copy of the font, its window settled; sets pid.
start() {
  if [ $bare = 1 ]; then
    "$build/bench/bare_window" --flip 352 688 >/dev/null 2>>"$work/stderr" &
  else
    cp "$font" "$copy"
    "$editor" "$copy" >/dev/null 2>>"$work/stderr" &
  fi
  pid=$!
  xdotool search --sync --pid "$pid" --onlyvisible --name . >/dev/null
  # Start-up draws from a 1 ms timer after the map; let it and the first paints end.
  sleep 1
  # No window manager: the window sits where it places itself, (497, 227); the editor's
  # pixel (2, 0) is at (43, 77) in it. The pointer stays there for keys as well.
  xdotool mousemove 540 304
  window=$(xdotool search --pid "$pid" --onlyvisible --name . | head -1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# send COUNT: COUNT events, 100 ms apart, then a second for the last to settle.
send() {
  if [ "$1" -gt 0 ]; then
    if [ $keys = 1 ]; then
      i=0
      set --
      while [ $i -lt "$events" ]; do
        if [ $((i % 2)) = 0 ]; then set -- "$@" Left; else set -- "$@" Right; fi
        i=$((i + 1))
      done
      xdotool key --delay 100 "$@"
    else
      xdotool click --repeat "$events" --delay 100 1
    fi
  else
    sleep "$(awk -v n="$events" 'BEGIN { print n / 10 }')"
  fi
  sleep 1
}

# syscalls COUNT: total system calls of the program while COUNT events are handled.
syscalls() {
  start
  timeout 120 strace -c -f -p "$pid" -o "$work/strace" 2>/dev/null &
  tracer=$!
  # strace says nothing when it has attached: wait for a tracer to show in the status.
  i=0
  while grep -q "TracerPid:[[:space:]]*0\$" /proc/"$pid"/status; do
    i=$((i + 1))
    [ $i -le 200 ] || { echo "strace did not attach" >&2; exit 1; }
    sleep 0.05
  done
  send "$1"
  kill -INT "$tracer"
  wait "$tracer" || true
  stop
  # The total line: % time, seconds, usecs/call, calls, [errors,] "total".
  awk '$NF == "total" { print "syscalls=" $4 }' "$work/strace"
  # The calls of each kind, for the curious, on standard error.
  awk -v n="$1" 'n > 0 && $NF != "total" && $4 ~ /^[0-9]+$/ { printf "%s=%s ", $NF, $4 }
    END { if (n > 0) print "" }' "$work/strace" >&2
}

# counts COUNT: the breakpoint counts while COUNT events are handled, "name=count" each.
counts() {
  start
  cat >"$work/gdb" <<EOF
set pagination off
set confirm off
handle SIGPIPE nostop noprint pass
break QEventDispatcherGlib::processEvents
break QCoreApplication::notifyInternal2
break QCoreApplication::postEvent
break QCoreApplication::notifyInternal2 if *(unsigned short*)(\$rsi + 8) == 1
break QWidgetRepaintManager::paintAndFlush
break QWidgetPrivate::drawWidget
break xcb_send_request_with_fds64
break xcb_wait_for_reply
break xcb_wait_for_reply64
break xcb_request_check
ignore 1 100000000
ignore 2 100000000
ignore 3 100000000
ignore 4 100000000
ignore 5 100000000
ignore 6 100000000
ignore 7 100000000
ignore 8 100000000
ignore 9 100000000
ignore 10 100000000
shell touch $work/attached
continue
info breakpoints
kill
EOF
  rm -f "$work/attached"
  timeout 300 gdb -q -batch -p "$pid" -x "$work/gdb" >"$work/gdb.out" 2>&1 &
  debugger=$!
  i=0
  while [ ! -e "$work/attached" ]; do
    i=$((i + 1))
    [ $i -le 600 ] || { echo "gdb did not attach" >&2; exit 1; }
    sleep 0.05
  done
  sleep 0.5
  send "$1"
  kill -INT "$pid"
  wait "$debugger" || true
  wait "$pid" 2>/dev/null || true
  awk '
    /^[0-9]+ +breakpoint/ { number = $1; hits[number] = 0 }
    /breakpoint already hit/ { hits[number] = $4 }
    END {
      split("passes events posted timers syncs widgets requests replies replies replies", name)
      for (i = 1; i <= 10; ++i) total[name[i]] += hits[i]
      printf "passes=%d\nevents=%d\nposted=%d\ntimers=%d\nsyncs=%d\nwidgets=%d\nrequests=%d\nreplies=%d\n",
        total["passes"], total["events"], total["posted"], total["timers"], total["syncs"],
        total["widgets"], total["requests"], total["replies"]
    }' "$work/gdb.out"
}

# Functions, not subshells: a failure inside ends the script.
syscalls "$events" >"$work/busy"
counts "$events" >>"$work/busy"
syscalls 0 >"$work/idle"
counts 0 >>"$work/idle"
if [ $keys = 1 ]; then kind="slider step"; else kind="click"; fi
if [ $bare = 1 ]; then what="bare window"; else what=$(basename "$font"); fi
echo "per $kind, $events events, idle taken off ($what, $build):"
paste -d= "$work/busy" "$work/idle" | awk -F= -v n="$events" '
  { printf "  %-9s %8.1f   (busy %d, idle %d)\n", $1, ($2 - $4) / n, $2, $4 }'
