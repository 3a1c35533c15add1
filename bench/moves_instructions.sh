#!/usr/bin/env bash
# Instructions per pointer move: the viewer with a picture shown (the inspector follows the
# pointer: coordinates, colour, magnifier) against a bare Qt window of the same size, counted by
# callgrind, which is blind to the machine's load. Each program runs under callgrind with
# counting off; once it is idle, counting is switched on for an idle stretch and then for the
# same stretch of pointer moves (XTest, through xdotool), and the moves' count less the idle
# count, divided by the moves, is the figure.
#   bench/moves_instructions.sh VIEWER [MOVES] [ROUNDS]   (default 300 moves, 3 rounds)
#   GAP=seconds between moves (default 0.04); KEEP_DUMPS=<folder> keeps callgrind's dumps.
# Needs Xvfb, xdotool, valgrind, cjpeg and a C++ compiler with Qt 6 Widgets.
set -euo pipefail
VIEWER=$(realpath "${1:?usage: moves_instructions.sh VIEWER [MOVES] [ROUNDS]}")
MOVES=${2:-300}
ROUNDS=${3:-3}
GAP=${GAP:-0.04}  # seconds between moves: a counted program runs some 50 times slower
HERE=$(cd "$(dirname "$0")" && pwd)
W=$(mktemp -d /tmp/mofu-moves.XXXXXX)
source "$HERE/private_x.sh"
private_x "$W" "${MOVES_DISPLAY:-247}" 1280x1024x24

# The floor: a bare Qt Widgets window of the viewer's size. With FLOORS=1 two more windows say
# what Qt itself costs a move: "track" follows the pointer and paints nothing; "paint" repaints,
# on every move, three boxes where the viewer's inspector shows its two labels and magnifier,
# each with one fill of a colour taken from the pointer's place.
cat >"$W/bare.cpp" <<'EOF'
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cstring>
#include <vector>
namespace {
class Box : public QWidget {
public:
    using QWidget::QWidget;
    QColor colour;
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};
class Window : public QWidget {
public:
    explicit Window(bool paint) {
        setMouseTracking(true);
        if (!paint) return;
        for (QRect r : {QRect(500, 130, 91, 81), QRect(500, 240, 91, 21), QRect(500, 270, 91, 21)}) {
            auto* box = new Box(this);
            box->setGeometry(r);
            boxes_.push_back(box);
        }
    }
protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        for (Box* box : boxes_) {
            box->colour = QColor(at.x() & 255, at.y() & 255, (at.x() ^ at.y()) & 255);
            box->update();
        }
    }
private:
    std::vector<Box*> boxes_;
};
}  // namespace
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "";
    QWidget plain;
    Window tracking(std::strcmp(mode, "paint") == 0);
    QWidget& w = *mode ? static_cast<QWidget&>(tracking) : plain;
    w.setWindowTitle(*mode ? QStringLiteral("bare-%1").arg(QLatin1String(mode)) : QStringLiteral("bare"));
    w.setGeometry(200, 133, 609, 446);
    w.show();
    return app.exec();
}
EOF
g++ -O2 -std=c++17 -fPIC -o "$W/bare" "$W/bare.cpp" $(pkg-config --cflags --libs Qt6Widgets)

# A photograph-like picture larger than the viewport (smooth shades and grain), small enough to
# be decoded under callgrind in a few seconds.
python3 - "$W/pic.ppm" <<'EOF'
import math, random, sys
w, h = 1200, 900
random.seed(7)
rows = bytearray()
for y in range(h):
    for x in range(w):
        g = random.randint(-12, 12)
        rows += bytes((max(0, min(255, int(128 + 100 * math.sin(x / 97.0)) + g)),
                       max(0, min(255, int(128 + 100 * math.cos(y / 71.0)) + g)),
                       max(0, min(255, (x ^ y) & 255))))
open(sys.argv[1], "wb").write(b"P6 %d %d 255\n" % (w, h) + bytes(rows))
EOF
cjpeg -quality 90 "$W/pic.ppm" >"$W/pic.jpg"

# A portable copy of the viewer with a complete settings file, so no box opens at start.
mkdir "$W/app"
cp "$VIEWER" "$W/app/mofu-viewer"
printf '%s\r\n' '[Words Speed]' 'Speed= 3' '[MsPaint]' 'Path=/usr/bin/kolourpaint' \
  '[Jump Command]' 'Path1=No' 'Path2=No' 'Path3=No' \
  '[Launcher]' 'Path1=No' 'Command1=No' 'Path2=No' 'Command2=No' 'Path3=No' 'Command3=No' \
  '[Game]' 'Score1= 100' 'Name1=A' 'Score2= 50' 'Name2=B' 'Score3= 10' 'Name3=C' 'Visible=False' \
  '[Size]' 'Left=3000' 'Top=2000' 'Width=9135' 'Height=6690' 'State=0' \
  '[Option]' 'FileSize=True' 'FileKB=KB' 'Color=True' 'Unit=Px' 'Zoom= 3' \
  'FileType=*.JPG' 'Timer=3' \
  '[Etc]' 'Version=180' 'AllSize= 0' 'BagCheck= 0' >"$W/app/Mofu.ini"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Waits until the process is quiet: at most a tenth of a core for two seconds in a row (the
# viewer's blink timer never stops), and the mascot has finished typing.
wait_idle() {
  local pid=$1 last now still=0 waited=0
  last=$(cpu_ticks "$pid")
  while ((still < 2 && waited < 180)); do
    sleep 1
    waited=$((waited + 1))
    now=$(cpu_ticks "$pid")
    if ((now - last <= $(getconf CLK_TCK) / 10)); then still=$((still + 1)); else still=0; fi
    last=$now
  done
}
# Sum of the instructions in the dumps whose names match, then removes them.
dumped() {
  local total=0 f n
  for f in "$@"; do
    n=$(awk '/^(summary|totals):/ {print $2; exit}' "$f")
    total=$((total + ${n:-0}))
  done
  rm -f "$@"
  echo "$total"
}

# measure NAME TITLE X Y WIDTH HEIGHT PROGRAM ARGS...: one line "NAME per-move-instructions"
measure() {
  local name=$1 title=$2 x=$3 y=$4 w=$5 h=$6
  shift 6
  local out=$W/cg.$name
  (cd "$W/app" && exec valgrind --tool=callgrind --instr-atstart=no --dump-instr=no \
    --callgrind-out-file="$out.%p" "$@") >"$W/$name.log" 2>&1 &
  local vpid=$!
  local wid
  wid=$(timeout 120 xdotool search --sync --onlyvisible --name "$title" | head -1)
  wait_idle "$vpid"
  xdotool mousemove --window "$wid" "$x" "$y"
  sleep 1
  local steps=() i px py
  for ((i = 0; i < MOVES; i++)); do
    px=$((x + (i * 7) % w))
    py=$((y + (i / 13 * 5) % h))
    steps+=(mousemove --window "$wid" "$px" "$py" sleep "$GAP")
  done
  local span
  span=$(awk -v n="$MOVES" -v g="$GAP" 'BEGIN {print n * g}')
  # Counting stays on from here; each dump ends one stretch and starts the next from zero.
  callgrind_control -i on "$vpid" >/dev/null
  callgrind_control -d start "$vpid" >/dev/null
  rm -f "$out".*.[0-9]*
  sleep "$span"
  sleep 1
  callgrind_control -d idle "$vpid" >/dev/null
  local idle
  idle=$(dumped "$out".*.[0-9]*)
  xdotool "${steps[@]}"
  sleep 1  # the last moves handled
  callgrind_control -d moves "$vpid" >/dev/null
  # KEEP_DUMPS=<folder> keeps each program's dump of the moves, to see where they went.
  [[ -n ${KEEP_DUMPS:-} ]] && cp "$out".*.[0-9]* "$KEEP_DUMPS/"
  local moved
  moved=$(dumped "$out".*.[0-9]*)
  kill "$vpid" 2>/dev/null || true
  wait "$vpid" 2>/dev/null || true
  rm -f "$out".*
  echo "$name $(((moved - idle) / MOVES)) $idle $moved"
}

echo "program instructions-per-move idle-instructions moves-instructions"
for r in $(seq "$ROUNDS"); do
  measure viewer-picture "モフちゃんの画像ビューアー" 180 50 280 200 ./mofu-viewer "$W/pic.jpg"
  measure bare "bare" 100 100 400 250 "$W/bare"
  if [[ -n ${FLOORS:-} ]]; then
    measure bare-track "bare-track" 100 100 400 250 "$W/bare" track
    measure bare-paint "bare-paint" 100 100 400 250 "$W/bare" paint
  fi
done | tee "$W/results.txt"
median() { awk -v p="$1" '$1 == p {print $2}' "$W/results.txt" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for p in viewer-picture bare ${FLOORS:+bare-track bare-paint}; do
  echo "$p: median $(median "$p") instructions a move ($ROUNDS rounds)"
done
awk -v v="$(median viewer-picture)" -v b="$(median bare)" 'BEGIN {if (b > 0) printf "ratio of medians: %.2f\n", v / b}'
