#!/usr/bin/env bash
# Makes the metafile corpus: real WMF and EMF files written by other programs, each with the
# picture LibreOffice draws of it, as small PNGs cut to their ink. Not run by CI; the files it
# made are committed. Needs libreoffice-draw, inkscape, openclipart-svg and imagemagick:
#   apt-get install -y --no-install-recommends libreoffice-draw libreoffice-core inkscape \
#     openclipart-svg imagemagick
#   tests/corpus/make_corpus.sh            # rewrites tests/corpus/metafiles/
# Producers: LibreOffice's and Inkscape's WMF and EMF export of clip art (one drawing from each
# category of openclipart-svg), and the WMF pictures inside LibreOffice's own templates.
set -euo pipefail
cd "$(dirname "$0")"
out=$PWD/metafiles
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home  # a fresh LibreOffice profile, whatever the user's
mkdir -p "$HOME" "$work/svg" "$work/all"

# One drawing a category: the first, in name order, of a size that holds a real drawing but
# keeps the metafiles small.
for dir in /usr/share/openclipart/svg/*/; do
  category=$(basename "$dir")
  [ "$category" = unsorted ] && continue
  pick=$(find "$dir" -maxdepth 1 -name '*.svg' -size +6k -size -48k | LC_ALL=C sort | head -1)
  [ -n "$pick" ] && cp "$pick" "$work/svg/$category.svg"
done

# LibreOffice: SVG into Draw, out as WMF and as EMF.
(cd "$work/svg" && timeout 600 soffice --headless --convert-to wmf --outdir "$work/lo-wmf" ./*.svg >/dev/null 2>&1)
(cd "$work/svg" && timeout 600 soffice --headless --convert-to emf --outdir "$work/lo-emf" ./*.svg >/dev/null 2>&1)
# Inkscape: its own WMF and EMF writers, all drawings in one run (it starts slowly).
mkdir -p "$work/ink-wmf" "$work/ink-emf"
for type in wmf emf; do
  (cd "$work/svg" && timeout 900 inkscape --export-type=$type ./*.svg >/dev/null 2>&1 || true)
  mv "$work"/svg/*.$type "$work/ink-$type/"
done
# The WMF pictures that LibreOffice's templates carry, each once.
mkdir -p "$work/templates-wmf"
for template in $(find /usr/lib/libreoffice/share/template -name '*.ot?' -o -name '*.odt' | LC_ALL=C sort); do
  for member in $(unzip -Z1 "$template" 2>/dev/null | grep -i '\.wmf$' || true); do
    base=$(basename "$member" .wmf)
    [ -e "$work/templates-wmf/$base.wmf" ] && continue
    unzip -p "$template" "$member" >"$work/templates-wmf/$base.wmf"
  done
done

# Every file gets a unique base name, so that LibreOffice's PNG of it lands beside it.
for producer in lo-wmf lo-emf ink-wmf ink-emf templates-wmf; do
  for f in "$work/$producer"/*; do
    [ -s "$f" ] || continue
    [ "$(stat -c %s "$f")" -le 300000 ] || continue  # keep the corpus small
    cp "$f" "$work/all/$producer--$(basename "$f")"
  done
done
(cd "$work/all" && timeout 900 soffice --headless --convert-to png ./*.wmf ./*.emf >/dev/null 2>&1)

rm -rf "$out"
for f in "$work"/all/*.wmf "$work"/all/*.emf; do
  name=$(basename "$f")
  producer=${name%%--*}
  file=${name#*--}
  png="${f%.*}.png"
  mkdir -p "$out/$producer"
  cp "$f" "$out/$producer/$file"
  if [ -s "$png" ]; then
    # LibreOffice puts the picture on a page: cut to the ink, and keep it small.
    convert "$png" -background white -flatten -fuzz 1% -trim +repage \
      -resize '256x256>' -strip "PNG24:$out/$producer/$file.png"
  fi
done
echo "corpus: $(find "$out" -name '*.wmf' -o -name '*.emf' | wc -l) files," \
  "$(find "$out" -name '*.png' | wc -l) references, $(du -sh "$out" | cut -f1)"
