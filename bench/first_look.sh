#!/usr/bin/env bash
# Exec -> picture painted for pictures shown before their end (a progressive JPEG, a PNG, an
# interlaced PNG and a WebP named on the command line), this viewer against another build of it
# (the one before the change), interleaved, RUNS rounds after a warm-up; medians of the painted time.
# Uses the shared comparison scripts' pixel watcher and Xvfb (../shared/bench).
#   VIEWER=build/mofu-viewer BEFORE=/path/to/old/mofu-viewer bench/first_look.sh DATA_DIR [RUNS]
# DATA_DIR holds the pictures to open (every *.jpg, *.png and *.webp in it).
set -uo pipefail
SHARED=${SHARED_BENCH:-$(dirname "$0")/../../shared/bench}
DATA=${1:?the folder of pictures}
RUNS=${2:-5}
BEFORE=${BEFORE:?set BEFORE to the viewer to compare with}
PERF_TMP=${PERF_TMP:-/tmp/perf-first-look}
export PERF_TMP
source "$SHARED/common.sh"
PERF_DISPLAY=${PERF_DISPLAY:-247}; perf_x_start
OLD=$(mktemp -d "$T/old.XXXXXX"); cp "$BEFORE" "$OLD/mofu-viewer"; valid_ini "$OLD"
OUT=$T/first_look.txt; : >"$OUT"
one() {  # picture name dir
  local line; line=$(cd "$3" && "$PX" -t 60 -s 1 -o "$T/$2.log" -r 175,40,300,230 ./mofu-viewer "$1" | tr '\n' ' ')
  # START mapped painted cpumap cpupaint hwm w h END cpu hwm
  echo "$(basename "$1") $2 $line" | awk '{ if ($3=="START") print $1, $2, $5, $13/1024; else print $1, $2, "FAIL" }'
}
for r in $(seq 0 "$RUNS"); do
  for f in "$DATA"/*.jpg "$DATA"/*.png "$DATA"/*.webp; do
    [[ -e $f ]] || continue
    a=$(one "$f" now "$APP"); b=$(one "$f" before "$OLD")
    ((r > 0)) && printf '%s\n%s\n' "$a" "$b" >>"$OUT"
  done
  echo "round $r done" >&2
done
rm -rf "$OLD"
# picture program: median painted ms, median peak RSS MiB
awk '$3 != "FAIL" { k = $1 " " $2; t[k] = t[k] " " $3; m[k] = m[k] " " $4 } END { for (k in t) print k, t[k], "|", m[k] }' "$OUT" |
  sort | python3 -c '
import statistics, sys
for line in sys.stdin:
    key, rest = line.split(None, 2)[:2], line.split(None, 2)[2]
    times, rss = rest.split("|")
    t = [float(v) for v in times.split()]; m = [float(v) for v in rss.split()]
    print(f"{key[0]:12} {key[1]:7} painted median {statistics.median(t):8.1f} ms (n={len(t)}, min {min(t):.1f})  peak RSS median {statistics.median(m):6.1f} MiB")'
