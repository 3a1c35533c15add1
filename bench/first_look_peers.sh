#!/usr/bin/env bash
# Exec -> picture painted for the pictures of a folder named on the command line (every *.jpg,
# *.png and *.webp in it), this viewer against feh and nsxiv, interleaved, RUNS rounds after a
# warm-up; medians of the painted time and of the process's CPU time to it (the viewer's own:
# the reader helper that decodes a WebP is a process of its own, not counted).
# Uses the shared comparison scripts' pixel watcher and Xvfb (../shared/bench).
#   VIEWER=build/mofu-viewer bench/first_look_peers.sh DATA_DIR [RUNS]
set -uo pipefail
SHARED=${SHARED_BENCH:-$(dirname "$0")/../../shared/bench}
DATA=${1:?the folder of pictures}
RUNS=${2:-5}
PERF_TMP=${PERF_TMP:-/tmp/perf-first-look}
export PERF_TMP
source "$SHARED/common.sh"
PERF_DISPLAY=${PERF_DISPLAY:-248}; perf_x_start
OUT=$T/first_look_peers.txt; : >"$OUT"
one() {  # picture program command...
  local f=$1 p=$2 line; shift 2
  line=$(cd "$APP" && "$PX" -t 60 -s 1 -o /dev/null "$@" | tr '\n' ' ')
  # START mapped painted cpumap cpupaint hwm w h END cpu hwm
  echo "$(basename "$f") $p $line" | awk '{ if ($3=="START") print $1, $2, $5, $7; else print $1, $2, "FAIL" }'
}
for r in $(seq 0 "$RUNS"); do
  for f in "$DATA"/*.jpg "$DATA"/*.png "$DATA"/*.webp; do
    [[ -e $f ]] || continue
    a=$(one "$f" viewer -r 175,40,300,230 ./mofu-viewer "$f")
    b=$(one "$f" feh feh "$f")
    c=$(one "$f" nsxiv nsxiv "$f")
    ((r > 0)) && printf '%s\n%s\n%s\n' "$a" "$b" "$c" >>"$OUT"
  done
  echo "round $r done" >&2
done
# picture program: median painted ms, median CPU ms to painted
python3 - "$OUT" <<'PY'
import collections, statistics, sys
painted, cpu = collections.defaultdict(list), collections.defaultdict(list)
for line in open(sys.argv[1]):
    f = line.split()
    if len(f) == 4:
        painted[(f[0], f[1])].append(float(f[2]))
        cpu[(f[0], f[1])].append(float(f[3]))
for picture in sorted({k[0] for k in painted}):
    rows = {p: statistics.median(painted[(picture, p)]) for (q, p) in painted if q == picture}
    best = min(v for p, v in rows.items() if p != "viewer") if len(rows) > 1 else None
    for p, v in sorted(rows.items()):
        ratio = f"  viewer / best peer {rows['viewer'] / best:.2f} x" if p == "viewer" and best else ""
        print(f"{picture:24} {p:7} painted median {v:8.1f} ms  CPU to painted median "
              f"{statistics.median(cpu[(picture, p)]):6.0f} ms (n={len(painted[(picture, p)])}){ratio}")
PY
