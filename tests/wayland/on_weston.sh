#!/usr/bin/env bash
# Runs one test program as a client of a Wayland compositor of its own (weston, headless, with
# its desktop shell), and ends the compositor afterwards:
#     on_weston.sh <width>x<height> <program> [arguments...]
# The compositor's socket lives in a runtime folder made for this run, so runs side by side
# never meet. Exits 77 (skipped) only when weston cannot start at all.
set -u
size="$1"
shift

skip() {
  echo "SKIPPED: $*"
  exit 77
}

command -v weston >/dev/null 2>&1 || skip "weston is not installed"
work=$(mktemp -d)
weston_pid=""
test_pid=""
cleanup() {
  [ -n "$test_pid" ] && kill "$test_pid" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=wayland-mofu

# weston is ready once it answers a client on its socket; a loaded machine may be slow. A
# compositor that does not get there is started once more. --debug lets a test or a person take
# screenshots (weston-screenshooter); the idle time of 0 keeps the screen from locking.
answers() {
  [ -S "$XDG_RUNTIME_DIR/$socket" ] || return 1
  command -v weston-info >/dev/null 2>&1 || return 0
  WAYLAND_DISPLAY="$socket" timeout 10 weston-info >/dev/null 2>&1
}
start_weston() {
  rm -f "$XDG_RUNTIME_DIR/$socket" "$XDG_RUNTIME_DIR/$socket.lock"
  weston --backend=headless-backend.so --use-pixman --width="${size%x*}" --height="${size#*x}" \
    --socket="$socket" --idle-time=0 --debug >"$work/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 600); do
    kill -0 "$weston_pid" 2>/dev/null || break
    answers && return 0
    sleep 0.1
  done
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  weston_pid=""
  return 1
}
if ! start_weston && ! start_weston; then
  cat "$work/weston.log"
  skip "weston could not start"
fi

export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket"
unset DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_WAYLAND_DISABLE_WINDOWDECORATION
echo "on weston ($size), socket $XDG_RUNTIME_DIR/$socket"
"$@" &
test_pid=$!
wait "$test_pid"
status=$?
test_pid=""
exit "$status"
