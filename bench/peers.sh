#!/usr/bin/env bash
# The speed table: the viewer against feh, nsxiv, qimgv and Eye of GNOME, each figure a ratio of
# medians taken within one interleaved run. It drives the comparison scripts of the shared bench
# folder (PEERS_BENCH, default ../shared/bench beside this tree), which install the peers and
# make the test data with their setup.sh.
#   bench/peers.sh build/mofu-viewer [RUNS]    (default 3; one script at a time)
# The raw output of each script is kept in $PERF_TMP (default /tmp/perfjob).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
viewer=$(realpath "${1:?usage: bench/peers.sh path/to/mofu-viewer [runs]}")
runs=${2:-3}
peers=${PEERS_BENCH:-$here/../../shared/bench}
[[ -f $peers/startup.sh ]] || { echo "no comparison scripts in $peers" >&2; exit 1; }
export VIEWER=$viewer
log=${PERF_TMP:-/tmp/perfjob}
mkdir -p "$log"

median_of() {  # case prog column file → median
  awk -v c="$1" -v p="$2" -v k="$3" '$1==c && $2==p && $3!="FAIL" {print $k}' "$4" |
    sort -n | awk '{v[NR]=$1} END {if (!NR) print "nan"; else print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b+0 > 0) printf "%.2f", a/b; else print "n/a"}'; }
best_peer() {  # case column file peers... → smallest median among the peers
  local c=$1 k=$2 f=$3 best=""; shift 3
  for p in "$@"; do
    local m; m=$(median_of "$c" "$p" "$k" "$f")
    [[ $m == nan ]] && continue
    if [[ -z $best ]] || awk -v a="$m" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$m; fi
  done
  echo "${best:-0}"
}

echo "== start-up ($runs runs)"
bash "$peers/startup.sh" "$runs" >"$log/peers-startup.out" 2>/dev/null
f=$log/startup.txt  # case prog mapped painted cpumap cpupaint hwm
for c in big420 big444; do
  v=$(median_of $c viewer 4 "$f"); b=$(best_peer $c 4 "$f" feh nsxiv qimgv eog)
  echo "$c exec → painted: viewer ${v} ms, best peer ${b} ms, ratio $(ratio "$v" "$b")"
  v=$(median_of $c viewer 7 "$f"); b=$(median_of $c nsxiv 7 "$f")
  echo "$c peak RSS: viewer ${v} kB, nsxiv ${b} kB, ratio $(ratio "$v" "$b")"
done
v=$(median_of nopic viewer 3 "$f"); b=$(median_of nopic bareqt 3 "$f")
echo "no picture exec → mapped: viewer ${v} ms, bare Qt ${b} ms, ratio $(ratio "$v" "$b")"

echo "== stepping ($runs runs)"
bash "$peers/step.sh" "$runs" 2>/dev/null | tail -7

echo "== folders ($runs runs)"
bash "$peers/folders.sh" "$runs" 2>/dev/null >"$log/peers-folders.out"
f=$log/folders.txt  # case prog mapped hwm
for c in 10k 50k; do
  v=$(median_of $c viewer 3 "$f"); b=$(median_of $c feh 3 "$f")
  echo "$c files exec → mapped: viewer ${v} ms, feh ${b} ms, ratio $(ratio "$v" "$b")"
done

echo "== pointer moves ($runs runs)"
bash "$peers/moves.sh" "$runs" 2>/dev/null | tee "$log/peers-moves.out"
v=$(awk '/^viewer-pic:/ {print $(NF-5)}' "$log/peers-moves.out")
b=$(awk '/^bareqt:/ {print $(NF-5)}' "$log/peers-moves.out")
echo "CPU per move over the picture: viewer ${v} µs, bare Qt ${b} µs, ratio $(ratio "$v" "$b")"
