#!/usr/bin/env bash
# Peak memory of the whole program: the empty window against the window showing a 6000 × 4000
# JPEG (96 MB decoded). Usage: bench/memory.sh build/mofu-viewer [runs]
set -euo pipefail
viewer="$(realpath "$1")"
runs="${2:-5}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/photo"
convert -size 6000x4000 gradient:skyblue-pink -attenuate 0.3 +noise Gaussian -quality 90 \
  "$work/photo/photo.jpg"
cp "$viewer" "$work/mofu-viewer"
# A complete settings file, so no first-run box holds the start.
printf '%s\r\n' '[Words Speed]' 'Speed= 3' '[MsPaint]' 'Path=/usr/bin/kolourpaint' \
  '[Jump Command]' 'Path1=No' 'Path2=No' 'Path3=No' '[Launcher]' 'Path1=No' 'Command1=No' \
  'Path2=No' 'Command2=No' 'Path3=No' 'Command3=No' '[Game]' 'Score1= 100' 'Name1=a' \
  'Score2= 50' 'Name2=b' 'Score3= 10' 'Name3=c' 'Visible=False' '[Size]' 'Left=0' 'Top=0' \
  'Width=7668' 'Height=5616' 'State=0' '[Option]' 'FileSize=True' 'FileKB=KB' 'Color=True' \
  'Unit=Px' 'Zoom= 3' 'FileType=*.JPG' 'Timer=3' '[Etc]' 'Version=180' 'AllSize= 0' \
  'BagCheck= 0' > "$work/Mofu.ini"

peak() {  # command line → peak resident set in kB
  { QT_QPA_PLATFORM=offscreen /usr/bin/time -v timeout -s TERM 4 "$work/mofu-viewer" "$1" || true; } \
    2>&1 >/dev/null | awk '/Maximum resident set size/ {print $6}'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

empty=$(for _ in $(seq "$runs"); do peak "$work/empty"; done | median)
shown=$(for _ in $(seq "$runs"); do peak "$work/photo/photo.jpg"; done | median)
decoded_kb=$((6000 * 4000 * 4 / 1024))
echo "peak RSS, median of $runs runs: empty window ${empty} kB, showing the photograph ${shown} kB"
echo "difference $((shown - empty)) kB = $(awk -v d=$((shown - empty)) -v p=$decoded_kb 'BEGIN {printf "%.2f", d / p}') x the decoded picture (${decoded_kb} kB)"
