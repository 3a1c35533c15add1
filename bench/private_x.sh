# A private Xvfb for the counting scripts, in a scratch folder of their own.
#   source bench/private_x.sh; private_x SCRATCH DISPLAY_NUMBER SCREEN   (e.g. 1280x1024x24)
# Exports DISPLAY, XDG_RUNTIME_DIR (inside SCRATCH) and QT_QPA_PLATFORM=xcb, starts Xvfb and waits
# until it answers; on exit the server is stopped and SCRATCH removed.
private_x() {
  PRIVATE_X_DIR=$1
  export DISPLAY=":$2" XDG_RUNTIME_DIR=$1/xdg QT_QPA_PLATFORM=xcb
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  PRIVATE_X_PID=
  trap private_x_end EXIT
  Xvfb "$DISPLAY" -screen 0 "$3" -nolisten tcp >"$1/xvfb.log" 2>&1 &
  PRIVATE_X_PID=$!
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
private_x_end() {
  if [[ -n ${PRIVATE_X_PID:-} ]]; then
    kill "$PRIVATE_X_PID" 2>/dev/null || true
    wait "$PRIVATE_X_PID" 2>/dev/null || true
  fi
  rm -rf "$PRIVATE_X_DIR"
}
