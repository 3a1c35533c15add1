#!/usr/bin/env bash
# Runs one test program on a virtual X screen of its own, with no window manager ("none") or
# under openbox, and ends both afterwards:
#     on_xvfb.sh <none|openbox> <width>x<height> <program> [arguments...]
# Xvfb chooses a free display number itself (-displayfd), so runs side by side never meet.
# Exits 77 (skipped) only when the X server cannot start.
set -u
wm="$1"
size="$2"
shift 2

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed"
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
test_pid=""
cleanup() {
  [ -n "$test_pid" ] && kill "$test_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Xvfb writes its display number once it accepts clients; a loaded machine may be slow. A
# server that does not answer after all is started once more.
start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 600); do
    grep -q '^[0-9]' "$work/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  number=$(head -n1 "$work/display" 2>/dev/null | tr -dc '0-9')
  [ -n "$number" ] || return 1
  export DISPLAY=":$number"
  for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  return 1
}
if ! start_xvfb && ! start_xvfb; then
  cat "$work/xvfb.log"
  skip "Xvfb could not start"
fi

case "$wm" in
  none) ;;
  openbox)
    command -v openbox >/dev/null 2>&1 || fail "openbox is not installed (scripts/setup installs it)"
    # The window manager is ready once it has announced itself on the root window. On a loaded
    # machine openbox now and then fails to open a display that has just answered: try again.
    ready=""
    for _ in 1 2 3; do
      openbox --sm-disable >"$work/wm.log" 2>&1 &
      wm_pid=$!
      for _ in $(seq 600); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
          ready=yes
          break
        fi
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
      done
      [ -n "$ready" ] && break
      kill "$wm_pid" 2>/dev/null
      wait "$wm_pid" 2>/dev/null
      wm_pid=""
      sleep 0.5
    done
    [ -n "$ready" ] || { cat "$work/wm.log"; fail "openbox did not start on $DISPLAY"; }
    ;;
  *) fail "unknown window manager '$wm'" ;;
esac

export QT_QPA_PLATFORM=xcb MOFU_X11_WM="$wm"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
echo "on $DISPLAY ($size) with window manager: $wm"
"$@" &
test_pid=$!
wait "$test_pid"
status=$?
test_pid=""
exit "$status"
