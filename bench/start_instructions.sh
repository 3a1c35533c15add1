#!/usr/bin/env bash
# Instructions on the user-interface thread from exec until the window is mapped (the first
# xcb_map_window), counted by callgrind, which the machine's load does not move: the viewer
# (no folder, or the folder given) against a bare Qt window holding one label of Japanese text.
#   bench/start_instructions.sh VIEWER [FOLDER]
# Needs Xvfb, valgrind and a C++ compiler with Qt 6 Widgets. The other threads' counts are in
# the dumps kept in $KEEP_DUMPS when it is set.
set -euo pipefail
VIEWER=$(realpath "${1:?usage: start_instructions.sh VIEWER [FOLDER]}")
FOLDER=${2:-}
W=$(mktemp -d /tmp/mofu-startins.XXXXXX)
source "$(dirname "$0")/private_x.sh"
private_x "$W" "${START_DISPLAY:-243}" 1920x1080x24

cat >"$W/bare.cpp" <<'CPP'
#include <QApplication>
#include <QLabel>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.setGeometry(200, 133, 609, 446);
    auto* label = new QLabel(QStringLiteral("モフちゃんの画像ビューアー　こんにちは"), &w);
    label->setFont(QFont(QStringLiteral("IPAPGothic"), 10));
    label->move(8, 8);
    w.show();
    return app.exec();
}
CPP
g++ -O2 -std=c++17 -fPIC -o "$W/bare" "$W/bare.cpp" $(pkg-config --cflags --libs Qt6Widgets)

mkdir "$W/app"
cp "$VIEWER" "$W/app/mofu-viewer"
source "$(dirname "$0")/../../shared/bench/valid_ini.sh" 2>/dev/null || {
  echo "needs the shared bench's valid_ini.sh beside this tree" >&2
  exit 1
}
valid_ini "$W/app"

count() {  # name dir program args... → main-thread instructions at the first map
  local name=$1 dir=$2 out=$W/$1
  shift 2
  mkdir "$out"
  (cd "$dir" && exec valgrind --tool=callgrind --separate-threads=yes \
    --dump-before=xcb_map_window --callgrind-out-file="$out/cg.%p" "$@" >/dev/null 2>&1) &
  local pid=$!
  for _ in $(seq 1200); do compgen -G "$out/cg.*.1-01" >/dev/null && break; sleep 0.1; done
  sleep 0.5
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local dump
  dump=$(compgen -G "$out/cg.*.1-01" | head -1)
  echo "$name: $(awk '/^summary:/ {print $2}' "$dump") instructions on the main thread to the map"
  if [[ -n ${KEEP_DUMPS:-} ]]; then mkdir -p "$KEEP_DUMPS" && cp -r "$out" "$KEEP_DUMPS/"; fi
}
if [[ -n $FOLDER ]]; then
  count viewer "$W/app" ./mofu-viewer "$(realpath "$FOLDER")"
else
  count viewer "$W/app" ./mofu-viewer
fi
count one-label-window "$W" ./bare
