#!/usr/bin/env bash
# What the reader helper costs on screen: ms from the key to the next picture painted, stepping
# through folders of WebP and LZW TIFF pictures (small web pictures and 12 MP photographs) and of
# 12 MP JPEGs (read in the program: the baseline), and from exec to the first picture painted
# (named on the command line), for several builds interleaved in one run, e.g. one that reads
# these formats in the program against one that reads them in the helper. It uses the shared
# comparison folder's pxwatch and Xvfb set-up (PEERS_BENCH, default ../shared/bench beside this
# tree).
#   RUNS=5 GAP=400 bench/rare_step.sh LABEL=path/to/mofu-viewer LABEL=path/to/mofu-viewer ...
# SETS="webp-large tif-large" measures only those folders.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($# >= 1)) || { echo "usage: bench/rare_step.sh LABEL=path/to/mofu-viewer ..." >&2; exit 64; }
RUNS=${RUNS:-5}; GAP=${GAP:-400}
labels=(); viewers=()
for arg in "$@"; do labels+=("${arg%%=*}"); viewers+=("$(realpath "${arg#*=}")"); done
peers=${PEERS_BENCH:-$here/../../shared/bench}
export VIEWER=${viewers[0]}
source "$peers/common.sh"
PERF_DISPLAY=${PERF_DISPLAY:-241}; perf_x_start
STEPS=11
DATA=$T/rare; mkdir -p "$DATA"
# Photograph-like pictures (a gradient with noise), each a little different.
make_set() {  # name size format count
  local dir=$DATA/$1; [[ -f $dir/p$(printf %02d $(($4 - 1))).$3 ]] && return
  mkdir -p "$dir"
  for i in $(seq 0 $(($4 - 1))); do
    local extra=(); [[ $3 == tif ]] && extra=(-compress LZW)
    convert -size "$2" gradient:"rgb($((20 * i % 255)),90,200)-pink" -attenuate 0.3 +noise Gaussian \
      -quality 90 "${extra[@]}" "$dir/p$(printf %02d "$i").$3"
  done
}
make_set webp-small 1280x853 webp $((STEPS + 1)); make_set webp-large 4000x3000 webp $((STEPS + 1))
make_set tif-small 1280x853 tif $((STEPS + 1));   make_set tif-large 4000x3000 tif $((STEPS + 1))
make_set jpg-large 4000x3000 jpg $((STEPS + 1))
# Both builds with a settings file that lists these types.
app_for() {  # executable → folder
  local dir; dir=$(mktemp -d "$T/app.XXXXXX"); cp "$1" "$dir/mofu-viewer"; valid_ini "$dir"
  iconv -f CP932 -t UTF-8 "$dir/Mofu.ini" | sed 's/^FileType=.*/FileType=*.JPG;*.TIF;*.WEBP\r/' |
    iconv -f UTF-8 -t CP932 >"$dir/Mofu.tmp" && mv "$dir/Mofu.tmp" "$dir/Mofu.ini"
  echo "$dir"
}
apps=()
for v in "${viewers[@]}"; do apps+=("$(app_for "$v")"); done
trap 'perf_cleanup; rm -rf "${apps[@]}"' EXIT
OUT=$T/rare_step.txt; : >"$OUT"
one() {  # round set build app
  (cd "$4" && "$PX" -t 120 -s 0.3 -n "$STEPS" -G "$GAP" -o "$T/rare.$3.log" -r 175,40,300,230 \
    -c 40,209 -k Down ./mofu-viewer "$DATA/$2/p00.${2%%-*}") |
    awk -v r="$1" -v s="$2" -v b="$3" '{print r, s, b, $0}' >>"$OUT"
}
for r in $(seq 1 "$RUNS"); do
  for s in ${SETS:-webp-small webp-large tif-small tif-large jpg-large}; do
    # Each round in another order, so that no build always follows the same one.
    n=${#apps[@]}
    for k in $(seq 0 $((n - 1))); do i=$(((k + r) % n)); one "$r" $s "${labels[i]}" "${apps[i]}"; done
  done
  echo "round $r done" >&2
done
python3 - "$OUT" "${labels[@]}" <<'PY'
import sys, statistics as st
steps, fails, painted = {}, {}, {}
for l in open(sys.argv[1]):
    f = l.split()
    if len(f) < 5: continue
    key = (f[1], f[2])
    if f[3] == "START": painted.setdefault(key, []).append(float(f[5]))
    if f[3] == "STEP":
        ms = float(f[5])
        if ms < 0: fails[key] = fails.get(key, 0) + 1; continue
        steps.setdefault(key, []).append(ms)
    elif f[3] == "FAIL": fails[key] = fails.get(key, 0) + 1
labels = sys.argv[2:]
print("pictures     build            steps   min ms  median ms  median − first build's   exec → first painted, median ms")
for s in ("webp-small", "webp-large", "tif-small", "tif-large", "jpg-large"):
    first = steps.get((s, labels[0]))
    for b in labels:
        v = steps.get((s, b), [])
        if not v: continue
        d = f"{st.median(v) - st.median(first):+9.1f}" if first else ""
        p = painted.get((s, b))
        print(f"{s:12} {b:15} {len(v):6} {min(v):8.1f} {st.median(v):10.1f}  {d:>9}   {st.median(p) if p else float('nan'):10.1f}" + (f"   ({fails[(s, b)]} failed)" if (s, b) in fails else ""))
PY
