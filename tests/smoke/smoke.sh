#!/usr/bin/env bash
# Starts a copy of the real executable from a temporary folder on a virtual screen, finds its
# main window by the caption, ends it with SIGTERM, and checks that nothing was saved.
set -euo pipefail
exe="$1"
unset QT_QPA_PLATFORM
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/mofu-viewer"
mkdir "$work/pictures"

cat > "$work/inner.sh" <<'INNER'
set -u
cd "$1"
./mofu-viewer "$1/pictures" >viewer.log 2>&1 &
pid=$!
found=""
for _ in $(seq 150); do
  if xwininfo -root -tree 2>/dev/null | grep -qF 'Version. 1. 80'; then found=yes; break; fi
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
if [ -z "$found" ]; then
  echo "main window not found"; cat viewer.log; kill -9 $pid 2>/dev/null; exit 1
fi
kill -TERM $pid
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "viewer did not end on SIGTERM"; kill -9 $pid; exit 1; fi
wait $pid
echo "viewer ended with status $?"
INNER

xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$work/inner.sh" "$work"
if [ -e "$work/Mofu.ini" ]; then
  echo "Mofu.ini was written although the program was ended by SIGTERM" >&2
  exit 1
fi
echo "smoke test passed"
