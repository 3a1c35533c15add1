#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop needs: the program, a
# valid desktop entry and AppStream metainfo, the icons at their sizes, the help page and the
# notes. Usage: staged_install.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
id=jp.mofu.viewer
fail() { echo "staged install: $*" >&2; exit 1; }

[ -x "$root/bin/mofu-viewer" ] || fail "no executable in bin/"
desktop="$root/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop entry rejected"
grep -q '^Exec=mofu-viewer %f$' "$desktop" || fail "Exec does not take a file"
for type in image/bmp image/gif image/jpeg image/png image/tiff image/webp image/x-icon \
            image/vnd.microsoft.icon image/x-win-bitmap image/x-xbitmap image/wmf image/x-wmf \
            image/emf image/x-emf application/x-navi-animation image/avif image/heic image/heif \
            image/jxl; do
  grep -q "^MimeType=.*$type;" "$desktop" || fail "MimeType lacks $type"
  grep -q "<mediatype>$type</mediatype>" "$root/share/metainfo/$id.metainfo.xml" \
    || fail "metainfo lacks $type"
done
appstreamcli validate --pedantic --no-net "$root/share/metainfo/$id.metainfo.xml" \
  || fail "metainfo rejected"

icons="$root/share/icons/hicolor"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}px"
done
svg="$icons/scalable/apps/$id.svg"
grep -q '<svg' "$svg" || fail "no scalable icon"

grep -q 'id="context-29"' "$root/share/doc/mofu-viewer/help/index.html" || fail "no help page"
grep -q 'Mofu.ini' "$root/share/doc/mofu-viewer/注意事項.txt" || fail "no notes"

# Nothing else is written outside the prefix.
extra=$(cd "$stage" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$extra" ] || fail "files outside the prefix: $extra"
echo "staged install: ok"
