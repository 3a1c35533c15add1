#!/usr/bin/env bash
# Exec → window mapped, interleaved rounds: an earlier build of the viewer, this one, the
# one-label Qt window and feh, with no folder and with the shared bench's folders of 10,000
# (and, with BIG=1, 50,000) files. Uses the shared comparison scripts' data, pixel watcher and
# bare window (PEERS_BENCH, default ../shared/bench beside this tree; run its setup.sh once).
#   bench/start_against.sh BEFORE NOW [ROUNDS]   (default 7; one warm-up round is dropped)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
peers=${PEERS_BENCH:-$here/../../shared/bench}
before=$(realpath "${1:?usage: start_against.sh BEFORE NOW [ROUNDS]}")
export VIEWER=$(realpath "${2:?usage: start_against.sh BEFORE NOW [ROUNDS]}")
rounds=${3:-7}
source "$peers/common.sh"
B=$(mktemp -d "$T/appb.XXXXXX")
cp "$before" "$B/mofu-viewer"
valid_ini "$B"
PERF_DISPLAY=${PERF_DISPLAY:-241}
perf_x_start
out=$T/start_against.txt
one() {  # case prog dir cmd...
  local c=$1 p=$2 dir=$3 line
  shift 3
  line=$(cd "$dir" && "$PX" -t 60 -s 1 -o /dev/null "$@" | tr '\n' ' ')
  echo "$r $c $p $line" | awk '{ if ($4=="START") print $2, $3, $5, $7, $1; else print $2, $3, "FAIL" }' >>"$out"
}
for r in $(seq 0 "$rounds"); do
  ((r == 1)) && : >"$out"  # the first round warms the caches
  one nopic before "$B" -g 0 ./mofu-viewer
  one nopic now "$APP" -g 0 ./mofu-viewer
  one nopic bareqt-ja "$APP" -g 0 "$BIN/bareqt" ja
  for n in 10k ${BIG:+50k}; do
    one "$n" before "$B" -g 0 ./mofu-viewer "$D/many$n"
    one "$n" now "$APP" -g 0 ./mofu-viewer "$D/many$n"
    one "$n" feh "$APP" -g 0 feh "$D/many$n"
  done
done
for c in nopic 10k 50k; do
  for p in before now bareqt-ja feh; do
    s=$(awk -v c=$c -v p=$p '$1==c && $2==p && $3!="FAIL" {print $3}' "$out" | stats)
    u=$(awk -v c=$c -v p=$p '$1==c && $2==p && $3!="FAIL" {print $4}' "$out" | stats)
    [[ $s == "0 - -" ]] || echo "$c $p: ms to mapped (n min median) $s; CPU ms at map $u"
  done
done
# The same round's runs share the machine's state: the median of their ratios is steadier than
# the ratio of the medians when the load drifts.
ratio() {  # case prog floor -> "n min median" of prog/floor per round
  awk -v c=$1 -v p=$2 -v f=$3 '$1==c && $3!="FAIL" { if ($2==p) a[$5]=$3; if ($2==f) b[$5]=$3 }
    END { for (r in a) if (r in b) print a[r] / b[r] }' "$out" | stats
}
for c in nopic 10k 50k; do
  floor=feh
  [[ $c == nopic ]] && floor=bareqt-ja
  for p in before now; do
    s=$(ratio $c $p $floor)
    [[ $s == "0 - -" ]] || echo "$c $p / $floor: paired ratio (n min median) $s"
  done
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$B"
