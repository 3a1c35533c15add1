#!/usr/bin/env bash
# Each WMF of the corpus: libwmf's converter (wmf2gd, Debian's libwmf-bin, to PNG) against this
# program's reader (build/metafile_bench: the file decoded through the reader helper, as the
# program reads it). Medians of RUNS runs each, in ms, and the ratio ours / libwmf; the slowest
# ratio last. wmf2gd is timed as a whole process (start, read, draw, write the PNG) and draws at
# 72 dpi; ours is a decode by the running helper at 96 dpi, with no PNG written.
#   bench/libwmf.sh build/metafile_bench [RUNS]       (default 5; apt-get install libwmf-bin)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$(realpath "${1:?usage: bench/libwmf.sh path/to/metafile_bench [runs]}")
runs=${2:-5}
corpus=$(realpath "${MOFU_METAFILE_DIR:-$here/../tests/corpus/metafiles}")
command -v wmf2gd >/dev/null || { echo "wmf2gd missing: apt-get install libwmf-bin" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{v[NR]=$1} END {print NR ? (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2) : "nan"}'; }

# libwmf: wall time of each run, in ms; a file it fails on (crash, refusal) is marked.
(cd "$corpus" && find . -name '*.wmf' | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
while read -r name; do
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    if timeout 20 wmf2gd -o "$work/out.png" "$corpus/$name" >/dev/null 2>&1 </dev/null; then
      echo "$(( ($(date +%s%N) - start) / 1000 )) ok"
    else
      echo "$(( ($(date +%s%N) - start) / 1000 )) failed"
    fi
  done >"$work/runs"
  status=$(grep -q failed "$work/runs" && echo failed || echo ok)
  cut -d' ' -f1 "$work/runs" | median |
    awk -v n="$name" -v s="$status" '{printf "%s %.2f %s\n", n, $1 / 1000, s}'
done <"$work/files" >"$work/libwmf" 2>/dev/null

# wmf2gd on a picture of nothing (a placeable header, the header, the end record): what its
# process costs before any drawing, shown beside the table.
printf '\xd7\xcd\xc6\x9a\0\0\0\0\0\0\x0a\0\x0a\0\x60\0\0\0\0\0\x71\x57' >"$work/empty.wmf"
printf '\x01\0\x09\0\0\x03\x0c\0\0\0\0\0\x03\0\0\0\0\0\x03\0\0\0\0\0' >>"$work/empty.wmf"
floor=$(for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  wmf2gd -o "$work/out.png" "$work/empty.wmf" >/dev/null 2>&1 </dev/null || true
  echo $(( ($(date +%s%N) - start) / 1000 ))
done | median | awk '{printf "%.2f", $1 / 1000}')

# Ours: the benchmark's median of its repetitions, real time in ms.
MOFU_METAFILE_DIR=$corpus "$bench" --benchmark_filter='\.wmf' --benchmark_repetitions="$runs" \
  --benchmark_min_time=0.05 --benchmark_report_aggregates_only=true --benchmark_format=csv \
  2>/dev/null | awk -F, '$1 ~ /_median"?$/ {
    n = $1; gsub(/"/, "", n); sub(/(\/real_time)?_median$/, "", n); print n, $3 }' >"$work/ours"

printf '%-52s %10s %10s %7s  %s\n' file libwmf_ms ours_ms ratio libwmf
join <(sort "$work/libwmf") <(sort "$work/ours") |
  awk '{printf "%-52s %10.2f %10.2f %7.2f  %s\n", $1, $2, $4, ($2 > 0 ? $4 / $2 : 0), $3}' |
  sort -k4 -n >"$work/table"
cat "$work/table"
tail -1 "$work/table" | awk '{print "slowest ratio: " $4 " (" $1 ")"}'
echo "wmf2gd on an empty picture (its start and end alone): $floor ms"
echo "files: $(wc -l <"$work/files"), drawn by ours: $(wc -l <"$work/ours")," \
  "libwmf failed on: $(grep -c ' failed$' "$work/libwmf" || true)"
