#!/usr/bin/env bash
# Each WMF of the corpus drawn by libwmf and by this program, medians of RUNS runs, in ms:
#   wmf2gd     libwmf's converter as a whole process (start, read, draw at 72 dpi, write a PNG)
#   libwmf     libwmf in a process of its own, timed inside it (bench/libwmf_play.c: read from
#              memory, draw into a gd image at 96 dpi, nothing written)
#   helper     this program's reader through its helper, started ahead, as the program reads
#   inprocess  the same reader in the benchmark's process (build/metafile_bench)
# and two ratios: inprocess / libwmf (the drawing alone) and helper / wmf2gd (a picture from a
# file, each as its program gets it). Sorted by the first; the slowest of each last.
#   bench/libwmf.sh build/metafile_bench [RUNS]   (default 5; apt-get install libwmf-bin libwmf-dev)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$(realpath "${1:?usage: bench/libwmf.sh path/to/metafile_bench [runs]}")
runs=${2:-5}
corpus=$(realpath "${MOFU_METAFILE_DIR:-$here/../tests/corpus/metafiles}")
command -v wmf2gd >/dev/null || { echo "wmf2gd missing: apt-get install libwmf-bin" >&2; exit 1; }
command -v libwmf-config >/dev/null || { echo "apt-get install libwmf-dev" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046  # libwmf-config prints several flags
cc -O2 -o "$work/libwmf_play" "$here/libwmf_play.c" $(libwmf-config --cflags --libs)

median() { sort -n | awk '{v[NR]=$1} END {print NR ? (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2) : "nan"}'; }

# libwmf, both ways; a file it fails on (crash, hang, refusal) is marked.
(cd "$corpus" && find . -name '*.wmf' | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
while read -r name; do
  status=ok
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    timeout 20 wmf2gd -o "$work/out.png" "$corpus/$name" >/dev/null 2>&1 </dev/null || status=failed
    echo $(( ($(date +%s%N) - start) / 1000 ))
  done >"$work/runs"
  process=$(median <"$work/runs" | awk '{printf "%.2f", $1 / 1000}')
  inside=$(timeout 60 "$work/libwmf_play" "$corpus/$name" "$runs" 2>/dev/null </dev/null ||
    echo "0 failed")
  [[ $inside == *failed* ]] && status=failed
  echo "$name $process ${inside%% *} $status"
done <"$work/files" >"$work/libwmf" 2>/dev/null

# Ours: the benchmark's median of its repetitions, real time in ms.
MOFU_METAFILE_DIR=$corpus "$bench" --benchmark_filter='\.wmf' --benchmark_repetitions="$runs" \
  --benchmark_min_time=0.05 --benchmark_report_aggregates_only=true --benchmark_format=csv \
  2>/dev/null | awk -F, '$1 ~ /_median"?$/ {
    n = $1; gsub(/"/, "", n); sub(/(\/real_time)?_median$/, "", n); print n, $3 }' >"$work/ours"
grep -v '^inprocess/' "$work/ours" | sort >"$work/helper"
grep '^inprocess/' "$work/ours" | sed 's|^inprocess/||' | sort >"$work/inprocess"

printf '%-52s %8s %8s %8s %9s %7s %7s  %s\n' file wmf2gd libwmf helper inprocess drawing \
  file libwmf
join <(sort "$work/libwmf") "$work/helper" | join - "$work/inprocess" |
  awk '{printf "%-52s %8.2f %8.2f %8.2f %9.2f %7.2f %7.2f  %s\n", $1, $2, $3, $5, $6,
        ($3 > 0 ? $6 / $3 : 0), ($2 > 0 ? $5 / $2 : 0), $4}' | sort -k6 -n >"$work/table"
cat "$work/table"
grep ' ok$' "$work/table" | sort -k6 -n | tail -1 |
  awk '{print "slowest drawing (inprocess / libwmf), of the files libwmf draws: " $6 " (" $1 ")"}'
sort -k7 -n "$work/table" | tail -1 |
  awk '{print "slowest from a file (helper / wmf2gd): " $7 " (" $1 ")"}'
echo "files: $(wc -l <"$work/files"), drawn by ours: $(wc -l <"$work/helper")," \
  "libwmf failed on: $(grep -c ' failed$' "$work/libwmf" || true)"
