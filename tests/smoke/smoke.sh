#!/usr/bin/env bash
# Starts a copy of the real executable from a temporary folder on a virtual screen, finds its
# window by the caption, ends it with SIGTERM, and checks that nothing was saved: once with a
# settings file (the main window shows) and once on a first run (the welcome box is up).
set -euo pipefail
exe="$1"
unset QT_QPA_PLATFORM
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inner.sh" <<'INNER'
set -u
folder="$1"; caption="$2"
cd "$folder"
./mofu-viewer "$folder/pictures" >viewer.log 2>&1 &
pid=$!
found=""
for _ in $(seq 150); do
  for id in $(xwininfo -root -tree 2>/dev/null | grep -F "$caption" | awk '{print $1}'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then found=$id; break 2; fi
  done
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
if [ -z "$found" ]; then
  echo "no viewable window named '$caption'"; cat viewer.log; kill -9 $pid 2>/dev/null; exit 1
fi
echo "found the window '$caption' ($found)"
# The reader helper is started ahead from the copied executable, and ends with the program.
helper=""
for _ in $(seq 100); do
  helper=$(pgrep -P $pid -f -- --mofu-reader-host || true)
  [ -n "$helper" ] && break
  sleep 0.1
done
if [ -z "$helper" ]; then echo "no reader helper was started"; cat viewer.log; kill -9 $pid; exit 1; fi
# It loads its readers first, then shuts itself in.
filtered=""
for _ in $(seq 150); do
  grep -q '^Seccomp:[[:space:]]*2' /proc/$helper/status 2>/dev/null && { filtered=yes; break; }
  sleep 0.1
done
[ -n "$filtered" ] || { echo "the helper has no filter"; kill -9 $pid; exit 1; }
kill -TERM $pid
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "viewer did not end on SIGTERM"; kill -9 $pid; exit 1; fi
wait $pid
echo "viewer ended with status $?"
running() { [ -e /proc/$1/stat ] && ! grep -q ') Z ' /proc/$1/stat 2>/dev/null; }
for _ in $(seq 50); do running $helper || break; sleep 0.1; done
if running $helper; then echo "the reader helper outlived the viewer"; kill -9 $helper; exit 1; fi
INNER

run() {  # folder, caption
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$work/inner.sh" "$1" "$2"
}

# With settings: the main window appears; SIGTERM leaves the settings file as it was.
mkdir -p "$work/a/pictures" "$work/b/pictures"
cp "$exe" "$work/a/mofu-viewer"
cp "$exe" "$work/b/mofu-viewer"
printf '%s\r\n' '[Words Speed]' 'Speed= 3' '[MsPaint]' 'Path=/usr/bin/kolourpaint' \
  '[Jump Command]' 'Path1=No' 'Path2=No' 'Path3=No' '[Launcher]' 'Path1=No' 'Command1=No' \
  'Path2=No' 'Command2=No' 'Path3=No' 'Command3=No' '[Game]' 'Score1= 100' 'Name1=ピクシー' \
  'Score2= 50' 'Name2=ニャー' 'Score3= 10' 'Name3=ハム' 'Visible=False' '[Size]' 'Left=3840' \
  'Top=2880' 'Width=7668' 'Height=5616' 'State=0' '[Option]' 'FileSize=True' 'FileKB=KB' \
  'Color=True' 'Unit=Px' 'Zoom= 3' \
  'FileType=*.BMP;*.RLE;*.GIF;*.XBM;*.JPE;*.JPG;*.JPEG;*.JFIF;*.EMF;*.WMF;*.XIF;*.ICO;*.CUR;*.ANI' \
  'Timer=3' '[Etc]' 'Version=180' 'AllSize= 0' 'BagCheck= 0' > "$work/a/Mofu.ini"
cp "$work/a/Mofu.ini" "$work/settings.orig"
run "$work/a" 'Version. 1. 80'
cmp -s "$work/a/Mofu.ini" "$work/settings.orig" || { echo "Mofu.ini changed on SIGTERM" >&2; exit 1; }

# First run: the welcome box is up; SIGTERM ends the program and writes no settings file.
run "$work/b" 'ようこそ'
if [ -e "$work/b/Mofu.ini" ]; then
  echo "Mofu.ini was written although the program was ended by SIGTERM" >&2
  exit 1
fi
echo "smoke test passed"
