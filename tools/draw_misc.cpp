// The floppy gauge, the background tiles, the toolbar pictures, the game's pictures and the
// pointers.
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "draw_common.h"

namespace {

QPen roundPen(QColor c, double w) {
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

const std::map<char, QColor> kIconPalette = {
    {'K', QColor(28, 28, 40)},    {'w', QColor(255, 255, 255)}, {'s', QColor(200, 200, 210)},
    {'g', QColor(128, 128, 140)}, {'d', QColor(84, 84, 96)},    {'y', QColor(250, 216, 96)},
    {'Y', QColor(214, 162, 44)},  {'b', QColor(96, 150, 240)},  {'B', QColor(32, 64, 168)},
    {'r', QColor(232, 56, 56)},   {'R', QColor(150, 20, 20)},   {'G', QColor(64, 184, 80)},
    {'h', QColor(24, 104, 40)},   {'l', QColor(150, 230, 150)}, {'o', QColor(176, 112, 56)},
    {'p', QColor(248, 160, 200)}, {'n', QColor(30, 40, 130)},   {'t', QColor(0, 128, 128)},
    {'v', QColor(190, 170, 240)}, {'c', QColor(150, 220, 240)},
};

QImage icon(const std::vector<std::string>& rows, int w = 16, int h = 16) {
    require(static_cast<int>(rows.size()) == h, "icon has the right number of rows");
    for (const auto& r : rows)
        if (static_cast<int>(r.size()) != w) {
            std::fprintf(stderr, "row \"%s\" is not %d wide\n", r.c_str(), w);
            require(false, "icon rows are complete");
        }
    return pixelArt(rows, kIconPalette);
}

// Pastes pixel art over an image, keeping what lies under its transparent pixels.
void overlay(QImage& dst, const QImage& src, int x, int y) {
    QPainter p(&dst);
    p.drawImage(x, y, src);
}

// Gives every opaque area a one-pixel outline of `line`.
QImage outlined(const QImage& src, QColor line) {
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            if (qAlpha(src.pixel(x, y)) >= 128) continue;
            bool edge = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (src.rect().contains(nx, ny) && qAlpha(src.pixel(nx, ny)) >= 128) edge = true;
            }
            if (edge) out.setPixelColor(x, y, line);
        }
    return out;
}

// Makes a picture grey and light, for the background tiles.
QImage greyed(const QImage& src, int low, int high) {
    QImage out = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = out.pixel(x, y);
            const int l = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
            const int v = low + (high - low) * l / 255;
            out.setPixel(x, y, qRgba(v, v, v, qAlpha(c)));
        }
    return out;
}

// A small deterministic generator for noise and stars.
struct Lcg {
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
};

// ---- gauge -----------------------------------------------------------------------------------
void floppy(QImage& img, int x0, QColor body) {
    const QColor dark = body.darker(190), light = body.lighter(135);
    for (int y = 1; y <= 17; ++y)
        for (int x = x0; x < x0 + 17; ++x) {
            const int dx = x - x0, dy = y - 1;
            const bool cut = (dx - 14) > dy;  // the notched corner at the top right
            if (cut) continue;
            const bool edge = dx == 0 || dx == 16 || dy == 0 || dy == 16 || (dx - 14) == dy;
            QColor c = edge ? dark : body;
            if (!edge && (dx == 1 || dy == 1)) c = light;
            img.setPixelColor(x, y, c);
        }
    // metal shutter with its window
    for (int y = 1; y <= 6; ++y)
        for (int x = x0 + 4; x <= x0 + 12; ++x) {
            QColor c(214, 214, 222);
            if (x == x0 + 4 || x == x0 + 12 || y == 6) c = QColor(110, 110, 120);
            if (x >= x0 + 9 && x <= x0 + 10 && y >= 2 && y <= 5) c = QColor(60, 60, 70);
            img.setPixelColor(x, y, c);
        }
    // label
    for (int y = 9; y <= 16; ++y)
        for (int x = x0 + 3; x <= x0 + 13; ++x) {
            QColor c = Qt::white;
            if ((y == 11 || y == 13) && x > x0 + 4 && x < x0 + 12) c = QColor(150, 150, 170);
            if (y == 9) c = QColor(255, 120, 120).lighter(110);
            img.setPixelColor(x, y, c);
        }
}

void drawGauge(const QString& assets) {
    QImage g(99, 19, QImage::Format_RGB32);
    g.fill(QColor(192, 192, 192));
    const QColor colours[5] = {QColor(40, 80, 230), QColor(100, 60, 220), QColor(150, 50, 200),
                               QColor(200, 40, 130), QColor(228, 32, 40)};
    const int starts[5] = {1, 19, 37, 55, 73};
    for (int i = 0; i < 5; ++i)
        floppy(g, starts[i], colours[i]);
    // exclamation mark in columns 91 to 97
    const QColor yellow(255, 224, 0), edge(150, 110, 0);
    const std::vector<std::string> mark = {
        ".KKKKK.", "KyyyyyK", "KyyyyyK", "KyyyyyK", ".KyyyK.", ".KyyyK.",
        ".KyyyK.", ".KyyyK.", "..KyK..", "..KyK..", "..KyK..", "...K...",
        ".......", "..KKK..", ".KyyyK.", ".KyyyK.", "..KKK..",
    };
    const QImage m = pixelArt(mark, {{'K', edge}, {'y', yellow}});
    overlay(g, m, 91, 1);
    savePng(g, assets, "gauge.png");
}

// ---- tiles -----------------------------------------------------------------------------------
QPainterPath heart(double cx, double cy, double s) {
    QPainterPath h;
    h.moveTo(cx, cy + s * 0.9);
    h.cubicTo(cx - s * 1.3, cy + s * 0.1, cx - s * 1.0, cy - s * 1.0, cx, cy - s * 0.35);
    h.cubicTo(cx + s * 1.0, cy - s * 1.0, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9);
    return h;
}

void drawTiles(const QString& assets) {
    QImage checker(84, 84, QImage::Format_RGB32);
    for (int y = 0; y < 84; ++y)
        for (int x = 0; x < 84; ++x)
            checker.setPixelColor(x, y, ((x / 7 + y / 7) % 2) ? QColor(192, 192, 192) : Qt::white);
    savePng(checker, assets, "tile_checker.png");

    // The mascot in a frame of hearts.
    QImage hearts = renderSmooth(
        84, 84,
        [](QPainter& p) {
            p.fillRect(QRectF(0, 0, 84, 84), QColor(236, 236, 236));
            // hearts around the edge; those on the edges are cut in halves that meet the
            // neighbouring tile's halves
            for (int i = 0; i < 6; ++i) {
                const double t = i * 14.0;
                for (auto [x, y] : {std::pair{t, 0.0}, {t, 84.0}, {0.0, t}, {84.0, t}}) {
                    const double s = (i % 2) ? 3.2 : 4.6;
                    p.fillPath(heart(x, y, s), QColor(200, 90, 140));
                }
            }
            p.setPen(roundPen(QColor(214, 170, 196), 1.0));
            p.setBrush(QColor(250, 240, 246));
            p.drawEllipse(QPointF(42, 42), 32, 32);
            p.save();
            QPainterPath clip;
            clip.addEllipse(QPointF(42, 42), 31.5, 31.5);
            p.setClipPath(clip);
            p.translate(10, 12);
            paintMascot(p, 16);
            p.restore();
            p.setPen(roundPen(QColor(214, 170, 196), 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(42, 42), 32, 32);
            for (int i = 0; i < 8; ++i) {
                const double a = M_PI / 4 * i + M_PI / 8;
                p.fillPath(heart(42 + 33 * std::cos(a), 42 + 33 * std::sin(a), 3.4),
                           QColor(190, 50, 110));
            }
        },
        4, Qt::white);
    savePng(greyed(hearts, 96, 246).convertToFormat(QImage::Format_RGB32), assets,
            "tile_hearts.png");

    // Another girl: short dark bob, a beret and a scarf, smiling with her eyes shut.
    QImage girl = renderSmooth(
        84, 84,
        [](QPainter& p) {
            p.fillRect(QRectF(0, 0, 84, 84), QColor(238, 238, 238));
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 4; ++k)
                    if ((i + k) % 2 == 0) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(QColor(222, 222, 222));
                        p.drawEllipse(QPointF(i * 21 + 10.5, k * 21 + 10.5), 2.2, 2.2);
                    }
            const QColor hair(70, 60, 80), skin(255, 236, 224), line(60, 50, 60);
            // back hair (bob)
            QPainterPath bob;
            bob.moveTo(20, 40);
            bob.cubicTo(18, 14, 66, 14, 64, 40);
            bob.cubicTo(64, 52, 62, 60, 58, 62);
            bob.lineTo(26, 62);
            bob.cubicTo(22, 60, 20, 52, 20, 40);
            p.fillPath(bob, hair);
            p.strokePath(bob, roundPen(line, 1.0));
            // body and scarf
            QPainterPath body;
            body.moveTo(16, 86);
            body.cubicTo(18, 68, 30, 64, 42, 64);
            body.cubicTo(54, 64, 66, 68, 68, 86);
            p.fillPath(body, QColor(120, 150, 200));
            p.strokePath(body, roundPen(line, 1.0));
            p.setPen(roundPen(line, 1.0));
            p.setBrush(QColor(230, 90, 90));
            p.drawRoundedRect(QRectF(30, 60, 24, 7), 3.5, 3.5);
            p.drawRoundedRect(QRectF(46, 64, 6, 14), 2.5, 2.5);
            // face
            QPainterPath face;
            face.moveTo(27, 32);
            face.cubicTo(26, 52, 36, 60, 42, 60);
            face.cubicTo(48, 60, 58, 52, 57, 32);
            face.closeSubpath();
            p.fillPath(face, skin);
            p.strokePath(face, roundPen(line, 0.9));
            // bangs, cut straight
            QPainterPath bangs;
            bangs.moveTo(24, 40);
            bangs.cubicTo(22, 18, 62, 18, 60, 40);
            bangs.lineTo(56, 38);
            bangs.lineTo(54, 33);
            bangs.lineTo(30, 33);
            bangs.lineTo(28, 38);
            bangs.closeSubpath();
            p.fillPath(bangs, hair);
            p.strokePath(bangs, roundPen(line, 0.9));
            // beret
            p.setPen(roundPen(line, 1.0));
            p.setBrush(QColor(200, 70, 90));
            p.drawEllipse(QRectF(24, 14, 38, 14));
            p.drawEllipse(QPointF(50, 14), 1.8, 1.8);
            // closed smiling eyes, cheeks, mouth
            for (double ex : {35.0, 49.0}) {
                QPainterPath e;
                e.moveTo(ex - 3.5, 43);
                e.quadTo(ex, 39.5, ex + 3.5, 43);
                p.strokePath(e, roundPen(line, 1.4));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 170, 170));
                p.drawEllipse(QPointF(ex + (ex < 42 ? -2 : 2), 48), 3, 1.5);
            }
            QPainterPath m;
            m.moveTo(39, 51);
            m.quadTo(42, 55, 45, 51);
            p.strokePath(m, roundPen(line, 1.1));
            // a few notes around her
            for (auto [x, y] : {std::pair{10.0, 18.0}, {72.0, 28.0}, {12.0, 70.0}}) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(150, 150, 150));
                p.drawEllipse(QPointF(x, y + 5), 2.2, 1.7);
                p.setPen(roundPen(QColor(150, 150, 150), 1.0));
                p.drawLine(QPointF(x + 2, y + 5), QPointF(x + 2, y - 2));
                p.drawLine(QPointF(x + 2, y - 2), QPointF(x + 5, y));
            }
        },
        4, Qt::white);
    savePng(greyed(girl, 110, 246).convertToFormat(QImage::Format_RGB32), assets, "tile_girl.png");
}

// ---- toolbar pictures ------------------------------------------------------------------------
QImage clipboard() {
    return icon({
        ".....KKKK.......",
        "..KKKKssKKKK....",
        "..KoKssssKoK....",
        "..KoKKKKKKoK....",
        "..KowwwwwwoK....",
        "..KowwwwwwoK....",
        "..KowwwwwwoK....",
        "..KowwwwwwoK....",
        "..KowwwwwwoK....",
        "..KowwwwwwoK....",
        "..KowwwwwwoK....",
        "..KowwwwwwoK....",
        "..KowwwwwwoK....",
        "..KowwwwwwoK....",
        "..KooooooooK....",
        "..KKKKKKKKKK....",
    });
}

QImage monitor(const std::function<char(int, int)>& screen) {
    std::vector<std::string> rows = {
        "................", ".KKKKKKKKKKKKKK.", ".K............K.", ".K............K.",
        ".K............K.", ".K............K.", ".K............K.", ".K............K.",
        ".K............K.", ".K............K.", ".KKKKKKKKKKKKKK.", "......KggK......",
        "......KggK......", "...KKKKKKKKKK...", "...KssssssssK...", "...KKKKKKKKKK...",
    };
    for (int y = 2; y <= 9; ++y)
        for (int x = 2; x <= 13; ++x)
            rows[y][x] = screen(x - 2, y - 2);
    return icon(rows);
}

QImage checkRows(const std::vector<int>& checked) {
    std::vector<std::string> rows(16, std::string(16, '.'));
    const std::vector<std::string> on = {"KKKKKK", "KwwwGK", "KGwGwK",
                                         "KwGwwK", "KwwwwK", "KKKKKK"};
    const std::vector<std::string> off = {"KKKKKK", "KwwwwK", "KwwwwK",
                                          "KwwwwK", "KwwwwK", "KKKKKK"};
    for (int i = 0; i < 3; ++i) {
        const auto& box = checked[i] ? on : off;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x)
                if (rows[i * 5 + y][x] == '.' || box[y][x] != 'K') rows[i * 5 + y][x] = box[y][x];
        }
        for (int x = 8; x < 16; ++x)
            rows[i * 5 + 2][x] = rows[i * 5 + 3][x] = checked[i] ? 'B' : 'g';
    }
    return icon(rows);
}

void drawToolbar(const QString& a) {
    savePng(icon({
                "................",
                "................",
                "......KKKK......",
                ".....KyyyyK.....",
                ".....KyyyyKKKKK.",
                ".....KYYYYYYYYK.",
                ".....KyyyyyyyyK.",
                ".....hhyyyyyyyK.",
                ".....hGhyyyyyyK.",
                "hhhhhhGGhyyyyyK.",
                "hlllllllGhyyyyK.",
                "hhhhhhGGhyyyyyK.",
                ".....hGhyyyyyyK.",
                ".....hhKKKKKKKK.",
                "................",
                "................",
            }),
            a, "btn_move.png");
    savePng(icon({
                "................",
                ".KKKKKKKK.......",
                ".KwwwwwwK.......",
                ".KwggggwK.......",
                ".KwwwwKKKKKKKK..",
                ".KwgggKwwwwwwK..",
                ".KwwwwKwbbbbwK..",
                ".KwgggKwwwwwwK..",
                ".KwwwwKwbbbbwK..",
                ".KwgggKwwwwwwK..",
                ".KwwwwKwbbbbwK..",
                ".KKKKKKwwwwwwK..",
                "......KwbbbbwK..",
                "......KwwwwwwK..",
                "......KKKKKKKK..",
                "................",
            }),
            a, "btn_copy.png");
    savePng(icon({
                "................",
                "......KKKK......",
                "..KKKKKKKKKKKK..",
                "..KrrrrrrrrrrK..",
                "..KKKKKKKKKKKK..",
                "...KswswswswK...",
                "...KswswswswK...",
                "...KswswswswK...",
                "...KswswswswK...",
                "...KswswswswK...",
                "...KswswswswK...",
                "...KswswswswK...",
                "...KswswswswK...",
                "...KswswswswK...",
                "...KKKKKKKKKK...",
                "................",
            }),
            a, "btn_delete.png");
    savePng(icon({
                "................",
                "................",
                ".............b..",
                "KKKKKKKKKKKKKKKK",
                "KwwwwwwwwwwwwbwK",
                "KwwwKwwwKwwwwbwK",
                "KwwKwKwwKwwwwbwK",
                "KwKwwwKwKKKwwbwK",
                "KwKKKKKwKwwKwbwK",
                "KwKwwwKwKwwKwbwK",
                "KwKwwwKwKKKwwbwK",
                "KwwwwwwwwwwwwbwK",
                "KKKKKKKKKKKKKKKK",
                ".............b..",
                "................",
                "................",
            }),
            a, "btn_rename.png");
    savePng(monitor([](int x, int y) {
                if (x >= 3 && x <= 8 && y >= 1 && y <= 6) {
                    if (x == 3 || x == 8 || y == 1 || y == 6) return 'K';
                    if (x == 4 && y == 2) return 'y';
                    if (y == 5 || (y == 4 && x >= 5 && x <= 6)) return 'G';
                    return 'c';
                }
                return 't';
            }),
            a, "btn_wall_center.png");
    savePng(monitor([](int x, int y) {
                const int tx = x % 4, ty = y % 4;
                if (tx == 3 || ty == 3) return 'K';
                if (tx == 0 && ty == 0) return 'y';
                if (ty == 2) return 'G';
                return 'c';
            }),
            a, "btn_wall_tile.png");
    {
        QImage img = clipboard();
        overlay(img, icon({"cycc", "cccc", "cGcc", "GGGc"}, 4, 4), 5, 5);
        overlay(img,
                icon({"KKKKKKK.", "KbsKsbbK", "KbssssbK", "KbbbbbbK", "KbwwwwbK", "KbwggwbK",
                      "KbwwwwbK", "KKKKKKKK"},
                     8, 8),
                8, 8);
        savePng(img, a, "btn_clip_to_file.png");
    }
    {
        QImage img = clipboard();
        overlay(img,
                icon({"yy.....", "yyynnn.", ".......", "nnnnnn.", ".......", "nnnn...", ".......",
                      "nnnnn.."},
                     7, 8),
                4, 5);
        savePng(img, a, "btn_path_to_clip.png");
    }
    {
        QImage img = clipboard();
        overlay(img,
                icon({"KKKKKK", "KcycK.", "KcccKc", "KcGccK", "KGGGcK", "KGGGGK", "KKKKKK"}, 6, 7),
                4, 6);
        // tidy the little picture's frame
        overlay(img,
                icon({"KKKKKK", "KcyccK", "KccccK", "KcGccK", "KGGGcK", "KGGGGK", "KKKKKK"}, 6, 7),
                4, 6);
        savePng(img, a, "btn_pic_to_clip.png");
    }
    {
        QImage img = icon({
            "................",
            "KKKKKKKKKKKK....",
            "KccccccccyyK....",
            "KccccccccyyK....",
            "KccccccccccK....",
            "KcccGccccccK....",
            "KccGGGcccccK....",
            "KcGGGGGccGcK....",
            "KGGGGGGGGGGK....",
            "KhhhhhhhhhhK....",
            "KhhhhhhhhhhK....",
            "KhhhhhhhhhhK....",
            "KKKKKKKKKKKK....",
            "................",
            "................",
            "................",
        });
        overlay(img,
                icon({"KKKKKKK", "KwwwrrK", "KwrrwrK", "KwwwrrK", "KwrrwrK", "KwwwrrK", "KKKKKKK"},
                     7, 7),
                9, 9);
        savePng(img, a, "btn_to_bmp.png");
    }
    {
        // a gear with eight teeth
        QImage img = renderSmooth(16, 16, [](QPainter& p) {
            QPainterPath gear;
            gear.setFillRule(Qt::WindingFill);
            gear.addEllipse(QPointF(8, 8), 5.2, 5.2);
            for (int i = 0; i < 8; ++i) {
                QTransform t;
                t.translate(8, 8);
                t.rotate(i * 45);
                QPainterPath tooth;
                tooth.addRect(QRectF(-1.6, -7.6, 3.2, 4));
                gear.addPath(t.map(tooth));
            }
            QPainterPath hole;
            hole.addEllipse(QPointF(8, 8), 2.1, 2.1);
            const QPainterPath shape = gear.simplified().subtracted(hole);
            QLinearGradient g(2, 2, 14, 14);
            g.setColorAt(0, QColor(232, 234, 244));
            g.setColorAt(1, QColor(130, 132, 150));
            p.fillPath(shape, g);
            p.strokePath(shape, QPen(QColor(28, 28, 40), 1.0));
        });
        savePng(img, a, "btn_settings.png");
    }
    savePng(icon({
                "................",
                "................",
                "................",
                "................",
                "..KKKKKKKKKKKK..",
                ".KvvvvvvvvvvvvK.",
                "KvvKvvvvvvvvbvvK",
                "KvKKKvvggvvrvbvK",
                "KvvKvvvvvvvvrvvK",
                "KvvvvvvvvvvvvvvK",
                "KvvvKKKKKKKKvvvK",
                ".KvvK......KvvK.",
                "..KK........KK..",
                "................",
                "................",
                "................",
            }),
            a, "btn_game.png");
    savePng(icon(
                {
                    "........................",
                    "..KKKKKKKK..............",
                    "..KooooooK..............",
                    "..KooooooK..............",
                    "..KooooooK.....KK.......",
                    "..KooooooK.....KGK......",
                    "..KooooooKKKKKKKGGK.....",
                    "..KoooooKGlllllllGGK....",
                    "..KoooyoKGGGGGGGGGGK....",
                    "..KooooooKKKKKKKGGK.....",
                    "..KooooooK.....KGK......",
                    "..KooooooK.....KK.......",
                    "..KooooooK..............",
                    "..KooooooK..............",
                    "..KKKKKKKK..............",
                    "........................",
                },
                24, 16),
            a, "btn_exit.png");
    savePng(checkRows({1, 1, 1}), a, "btn_select_all.png");
    savePng(checkRows({0, 0, 0}), a, "btn_select_none.png");
    {
        QImage img = checkRows({1, 0, 1});
        overlay(img,
                icon({"..r..", ".rrr.", "rrrrr", "..r..", "..r..", "..r..", "..r..", "..r..",
                      "rrrrr", ".rrr.", "..r.."},
                     5, 11),
                11, 2);
        savePng(img, a, "btn_invert.png");
    }
    savePng(icon({
                "....KKKKKK......",
                "...KooooooK.....",
                "..KoKKKKKKoK....",
                ".KoK......KoK...",
                ".KoK.....KKoKK..",
                ".KoK.....KoooK..",
                ".KKK......KoK...",
                "...........K....",
                ".KKKK...........",
                "KyyyyKKKKKKKKK..",
                "KYYYYYYYYYYYYK..",
                "KyyyyyyyyyyyyK..",
                "KyyyyyyyyyyyyK..",
                "KyyyyyyyyyyyyK..",
                "KyyyyyyyyyyyyK..",
                "KKKKKKKKKKKKKK..",
            }),
            a, "btn_jump.png");
    savePng(renderSmooth(16, 16,
                         [](QPainter& p) {
                             p.translate(8, 8);
                             p.rotate(45);
                             const QColor line(28, 28, 40);
                             // eraser, band, body, wood, lead
                             p.setPen(QPen(line, 1.0));
                             p.setBrush(QColor(248, 150, 190));
                             p.drawRect(QRectF(-2.5, -8.5, 5, 3));
                             p.setBrush(QColor(200, 200, 210));
                             p.drawRect(QRectF(-2.5, -5.5, 5, 1.6));
                             p.setBrush(QColor(250, 200, 60));
                             p.drawRect(QRectF(-2.5, -3.9, 5, 8.4));
                             QPainterPath tip;
                             tip.moveTo(-2.5, 4.5);
                             tip.lineTo(2.5, 4.5);
                             tip.lineTo(0, 9.2);
                             tip.closeSubpath();
                             p.setBrush(QColor(240, 210, 160));
                             p.drawPath(tip);
                             QPainterPath lead;
                             lead.moveTo(-0.9, 7.6);
                             lead.lineTo(0.9, 7.6);
                             lead.lineTo(0, 9.2);
                             lead.closeSubpath();
                             p.fillPath(lead, line);
                         }),
            a, "btn_set_jump.png");
    savePng(icon({
                "................",
                "................",
                "...........KKK..",
                "...........KGK..",
                "...........KGK..",
                "....K......KGK..",
                "...KK......KGK..",
                "..KGK......KGK..",
                ".KGGKKKKKKKKGK..",
                "KGllllllllllGK..",
                ".KGGKKKKKKKKKK..",
                "..KGK...........",
                "...KK...........",
                "....K...........",
                "................",
                "................",
            }),
            a, "btn_load.png");
    savePng(icon({"........", "...KK...", "..KKKK..", ".KKKKKK.", "KKKKKKKK", "........"}, 8, 6), a,
            "zoom_up.png");
    savePng(icon({"........", "KKKKKKKK", ".KKKKKK.", "..KKKK..", "...KK...", "........"}, 8, 6), a,
            "zoom_down.png");
    // Eight colours only; the surroundings stay transparent (the button face shows there).
    savePng(pixelArt(
                {
                    "................",
                    "gggggggggggggggg",
                    "gnnnnnnnnnnnnnng",
                    "gnnnnnnnnwnwnwng",
                    "gnnnnnnnnnnnnnng",
                    "gwwwwwwwwwwwwwwg",
                    "gwwwwwwwwwwwwwwg",
                    "gwwwwwwwwwwwwwwg",
                    "gwwwwwwwwwwwwwwg",
                    "gwwwwwwwwwwwwwwg",
                    "gwwwwwwwwwwwwwwg",
                    "gwwwwwwwwwwwwwwg",
                    "gwwwwwwwwwwwwwwg",
                    "gwwwwwwwwwwwwwwg",
                    "gggggggggggggggg",
                    "................",
                },
                {{'g', QColor(128, 128, 128)}, {'n', QColor(0, 0, 128)}, {'w', Qt::white}}),
            a, "launcher_default.png");
}

// ---- game ------------------------------------------------------------------------------------
// vevuさん: a small round explorer with a white beard and a pith helmet.
void paintVevu(QPainter& p, bool grin) {
    const QColor line(60, 40, 30);
    // feet and body
    p.setPen(roundPen(line, 0.9));
    p.setBrush(QColor(120, 80, 50));
    p.drawEllipse(QPointF(11.5, 29.6), 3.2, 1.9);
    p.drawEllipse(QPointF(20.5, 29.6), 3.2, 1.9);
    p.setBrush(QColor(196, 170, 110));
    p.drawRoundedRect(QRectF(8.5, 20, 15, 9.5), 5, 5);
    // face
    p.setBrush(QColor(255, 222, 196));
    p.drawEllipse(QPointF(16, 15.5), 9.2, 8.4);
    // beard
    QPainterPath beard;
    beard.moveTo(7.2, 15.5);
    beard.cubicTo(6.4, 24, 10.5, 27.5, 16, 27.8);
    beard.cubicTo(21.5, 27.5, 25.6, 24, 24.8, 15.5);
    beard.cubicTo(22.5, 20.4, 19.5, 19.4, 16, 19.4);
    beard.cubicTo(12.5, 19.4, 9.5, 20.4, 7.2, 15.5);
    p.setBrush(QColor(250, 250, 250));
    p.drawPath(beard);
    // moustache and nose
    p.setBrush(QColor(236, 236, 240));
    p.drawEllipse(QPointF(13.6, 19.4), 2.8, 1.5);
    p.drawEllipse(QPointF(18.4, 19.4), 2.8, 1.5);
    p.setBrush(QColor(250, 160, 150));
    p.drawEllipse(QPointF(16, 17.4), 1.8, 1.5);
    // cheeks
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 150, 160, 150));
    p.drawEllipse(QPointF(10.6, 17), 1.8, 1.1);
    p.drawEllipse(QPointF(21.4, 17), 1.8, 1.1);
    // eyes
    if (grin) {
        for (double ex : {12.4, 19.6}) {
            QPainterPath e;
            e.moveTo(ex - 1.8, 14.8);
            e.quadTo(ex, 12.2, ex + 1.8, 14.8);
            p.strokePath(e, roundPen(line, 1.2));
        }
        // a wide grin in the beard
        QPainterPath m;
        m.moveTo(12.2, 21.2);
        m.quadTo(16, 21.8, 19.8, 21.2);
        m.quadTo(19.2, 25.6, 16, 25.6);
        m.quadTo(12.8, 25.6, 12.2, 21.2);
        p.setPen(roundPen(line, 0.8));
        p.setBrush(QColor(150, 40, 60));
        p.drawPath(m);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(12.9, 21.4, 6.2, 1.2));
    } else {
        p.setBrush(line);
        p.drawEllipse(QPointF(12.4, 13.8), 1.2, 1.6);
        p.drawEllipse(QPointF(19.6, 13.8), 1.2, 1.6);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12.0, 13.2), 0.45, 0.45);
        p.drawEllipse(QPointF(19.2, 13.2), 0.45, 0.45);
        QPainterPath m;
        m.moveTo(14.8, 22.2);
        m.quadTo(16, 23.2, 17.2, 22.2);
        p.strokePath(m, roundPen(line, 0.8));
    }
    // pith helmet
    QPainterPath dome;
    dome.moveTo(6.5, 10.5);
    dome.cubicTo(6.5, 1.5, 25.5, 1.5, 25.5, 10.5);
    dome.closeSubpath();
    p.setPen(roundPen(line, 0.9));
    p.setBrush(QColor(226, 204, 150));
    p.drawPath(dome);
    p.setBrush(QColor(120, 96, 60));
    p.drawRect(QRectF(6.6, 8.6, 18.8, 2.2));
    p.setBrush(QColor(236, 216, 166));
    p.drawEllipse(QRectF(3.2, 9.8, 25.6, 3.6));
    p.setBrush(QColor(200, 176, 120));
    p.drawEllipse(QPointF(16, 3.4), 1.3, 0.9);
    if (grin) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 240, 120));
        QPainterPath s;
        s.moveTo(28, 2);
        s.quadTo(28, 5, 31, 5);
        s.quadTo(28, 5, 28, 8);
        s.quadTo(28, 5, 25, 5);
        s.quadTo(28, 5, 28, 2);
        p.drawPath(s);
    }
}

QImage framedPlace(const std::function<void(QPainter&)>& draw, QColor ground) {
    return renderSmooth(
               30, 20,
               [&](QPainter& p) {
                   p.fillRect(QRectF(0, 0, 30, 20), ground);
                   draw(p);
                   p.setPen(QPen(QColor(90, 80, 100), 1.0));
                   p.setBrush(Qt::NoBrush);
                   p.drawRect(QRectF(0.5, 0.5, 29, 19));
               },
               4)
        .convertToFormat(QImage::Format_RGB32);
}

void drawGame(const QString& a) {
    const QImage vevu = renderSmooth(32, 32, [](QPainter& p) { paintVevu(p, false); });
    const QImage caught = renderSmooth(32, 32, [](QPainter& p) { paintVevu(p, true); });
    savePng(vevu, a, "vevu.png");
    savePng(caught, a, "vevu_caught.png");

    const QColor line(60, 40, 40);
    const QImage ham = framedPlace(
        [&](QPainter& p) {
            p.setPen(roundPen(line, 0.8));
            p.setBrush(QColor(236, 160, 80));
            p.drawEllipse(QPointF(9.5, 5.5), 3, 3);
            p.drawEllipse(QPointF(20.5, 5.5), 3, 3);
            p.setBrush(QColor(240, 176, 100));
            p.drawEllipse(QPointF(15, 12), 9.5, 7.5);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 170, 170));
            p.drawEllipse(QPointF(9.5, 5.5), 1.5, 1.5);
            p.drawEllipse(QPointF(20.5, 5.5), 1.5, 1.5);
            p.setBrush(QColor(255, 246, 236));
            p.drawEllipse(QPointF(15, 15), 6.5, 4.4);
            p.setBrush(line);
            p.drawEllipse(QPointF(11.2, 11), 1.3, 1.4);
            p.drawEllipse(QPointF(18.8, 11), 1.3, 1.4);
            p.setBrush(QColor(255, 140, 160));
            p.drawEllipse(QPointF(15, 13), 1.1, 0.8);
            p.setBrush(QColor(255, 150, 160, 160));
            p.drawEllipse(QPointF(8.4, 14), 1.7, 1.1);
            p.drawEllipse(QPointF(21.6, 14), 1.7, 1.1);
            QPainterPath m;
            m.moveTo(13.4, 14.6);
            m.quadTo(14.2, 15.8, 15, 14.4);
            m.quadTo(15.8, 15.8, 16.6, 14.6);
            p.strokePath(m, roundPen(line, 0.6));
        },
        QColor(255, 246, 200));
    const QImage pixie = framedPlace(
        [&](QPainter& p) {
            // wings
            p.setPen(roundPen(QColor(90, 130, 170), 0.6));
            p.setBrush(QColor(200, 240, 255, 220));
            p.drawEllipse(QRectF(2, 3, 9, 7));
            p.drawEllipse(QRectF(19, 3, 9, 7));
            p.drawEllipse(QRectF(4, 10, 7, 5));
            p.drawEllipse(QRectF(19, 10, 7, 5));
            // red hair behind, a round face, pointed bangs
            p.setPen(roundPen(line, 0.7));
            p.setBrush(QColor(226, 60, 50));
            p.drawEllipse(QPointF(15, 10.8), 7.4, 7.6);
            p.setBrush(QColor(255, 230, 214));
            p.drawEllipse(QPointF(15, 12.2), 5.2, 5.0);
            p.setBrush(QColor(226, 60, 50));
            QPainterPath bangs;
            bangs.moveTo(9.4, 11.5);
            bangs.cubicTo(8.6, 2.6, 21.4, 2.6, 20.6, 11.5);
            bangs.lineTo(19.2, 8.8);
            bangs.lineTo(17.4, 9.8);
            bangs.lineTo(15.6, 8.2);
            bangs.lineTo(13.6, 9.8);
            bangs.lineTo(11.4, 8.6);
            bangs.closeSubpath();
            p.drawPath(bangs);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 120, 60));
            p.drawEllipse(QPointF(12.8, 12.4), 1.0, 1.3);
            p.drawEllipse(QPointF(17.2, 12.4), 1.0, 1.3);
            p.setBrush(QColor(255, 150, 160, 170));
            p.drawEllipse(QPointF(11.2, 14.2), 1.2, 0.7);
            p.drawEllipse(QPointF(18.8, 14.2), 1.2, 0.7);
            QPainterPath m;
            m.moveTo(14.2, 14.9);
            m.quadTo(15, 15.8, 15.8, 14.9);
            p.strokePath(m, roundPen(line, 0.6));
            // sparkle
            p.setBrush(QColor(255, 236, 120));
            p.drawEllipse(QPointF(25.5, 16.5), 1.0, 1.0);
            p.drawEllipse(QPointF(4, 16.5), 0.7, 0.7);
        },
        QColor(220, 250, 220));
    const QImage cat = framedPlace(
        [&](QPainter& p) {
            p.setPen(roundPen(line, 0.8));
            p.setBrush(QColor(200, 200, 214));
            QPainterPath ears;
            ears.moveTo(6.5, 11);
            ears.lineTo(6.2, 1.6);
            ears.lineTo(12.6, 6.4);
            ears.moveTo(23.5, 11);
            ears.lineTo(23.8, 1.6);
            ears.lineTo(17.4, 6.4);
            p.drawPath(ears);
            p.drawEllipse(QPointF(15, 12.2), 9.6, 7.2);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 180, 196));
            QPainterPath inner;
            inner.moveTo(7.6, 8.5);
            inner.lineTo(7.4, 3.8);
            inner.lineTo(10.8, 6.6);
            inner.moveTo(22.4, 8.5);
            inner.lineTo(22.6, 3.8);
            inner.lineTo(19.2, 6.6);
            p.drawPath(inner);
            p.setBrush(QColor(252, 252, 255));
            p.drawEllipse(QPointF(15, 15.2), 5.6, 3.6);
            // big eyes
            p.setBrush(QColor(90, 190, 110));
            p.drawEllipse(QPointF(11, 11), 2.0, 2.3);
            p.drawEllipse(QPointF(19, 11), 2.0, 2.3);
            p.setBrush(line);
            p.drawEllipse(QPointF(11, 11.2), 0.7, 1.7);
            p.drawEllipse(QPointF(19, 11.2), 0.7, 1.7);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(10.4, 10.2), 0.5, 0.5);
            p.drawEllipse(QPointF(18.4, 10.2), 0.5, 0.5);
            p.setBrush(QColor(255, 130, 150));
            p.drawEllipse(QPointF(15, 13.8), 0.9, 0.6);
            QPainterPath m;
            m.moveTo(13.4, 15.2);
            m.quadTo(14.2, 16.2, 15, 14.6);
            m.quadTo(15.8, 16.2, 16.6, 15.2);
            p.strokePath(m, roundPen(line, 0.6));
            const QPen wp = roundPen(QColor(120, 110, 130), 0.45);
            p.setPen(wp);
            p.drawLine(QPointF(9.6, 14.6), QPointF(3.5, 13.8));
            p.drawLine(QPointF(9.6, 15.6), QPointF(3.5, 16.6));
            p.drawLine(QPointF(20.4, 14.6), QPointF(26.5, 13.8));
            p.drawLine(QPointF(20.4, 15.6), QPointF(26.5, 16.6));
        },
        QColor(220, 236, 255));
    savePng(ham, a, "monster_0.png");
    savePng(pixie, a, "monster_1.png");
    savePng(cat, a, "monster_2.png");

    // an emptied place: grey noise
    QImage taken(30, 20, QImage::Format_RGB32);
    Lcg rng{20240601u};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const int v = 96 + static_cast<int>(rng.next() % 112);
            taken.setPixelColor(x, y, QColor(v, v, v));
        }
    {
        QPainter p(&taken);
        p.setPen(QColor(90, 80, 100));
        p.drawRect(0, 0, 29, 19);
    }
    savePng(taken, a, "monster_taken.png");

    // the overview during a game: vevuさん under the stars, the three monsters below
    QImage ov(91, 61, QImage::Format_RGB32);
    {
        QPainter p(&ov);
        QLinearGradient sky(0, 0, 0, 61);
        sky.setColorAt(0, QColor(20, 24, 70));
        sky.setColorAt(1, QColor(90, 60, 130));
        p.fillRect(ov.rect(), sky);
        Lcg stars{77u};
        for (int i = 0; i < 40; ++i) {
            const int x = stars.next() % 91, y = stars.next() % 40;
            const int v = 150 + static_cast<int>(stars.next() % 100);
            ov.setPixelColor(x, y, QColor(v, v, 255));
        }
        p.drawImage(8, 4, vevu);
        p.drawImage(30, 2, vevu);
        p.drawImage(52, 6, vevu);
        p.drawImage(0, 41, ham);
        p.drawImage(30, 41, pixie);
        p.drawImage(61, 41, cat);
    }
    savePng(ov, a, "overview_game.png");
}

// ---- pointers --------------------------------------------------------------------------------
QImage handCursor(bool closed) {
    QImage mask(32, 32, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        if (!closed) {
            // four fingers up, one pixel apart, the thumb to the left
            p.drawRoundedRect(QRect(6, 4, 4, 11), 2, 2);
            p.drawRoundedRect(QRect(11, 2, 4, 12), 2, 2);
            p.drawRoundedRect(QRect(16, 3, 4, 12), 2, 2);
            p.drawRoundedRect(QRect(21, 6, 4, 10), 2, 2);
            p.drawRoundedRect(QRect(6, 12, 19, 12), 4, 4);
            p.drawRoundedRect(QRect(1, 13, 8, 5), 2, 2);
            p.drawRect(QRect(9, 22, 13, 4));
        } else {
            p.drawRoundedRect(QRect(6, 8, 4, 6), 2, 2);
            p.drawRoundedRect(QRect(11, 7, 4, 6), 2, 2);
            p.drawRoundedRect(QRect(16, 7, 4, 6), 2, 2);
            p.drawRoundedRect(QRect(21, 8, 4, 6), 2, 2);
            p.drawRoundedRect(QRect(6, 11, 19, 12), 4, 4);
            p.drawRoundedRect(QRect(3, 13, 6, 5), 2, 2);
            p.drawRect(QRect(9, 21, 13, 4));
        }
    }
    QImage img = outlined(mask, Qt::black);
    // separate the fingers where they meet the palm
    const int gaps[3] = {10, 15, 20};
    for (int gx : gaps)
        for (int y = closed ? 9 : 6; y <= (closed ? 13 : 14); ++y)
            if (qAlpha(img.pixel(gx, y)) > 0) img.setPixelColor(gx, y, Qt::black);
    return outlined(img, Qt::black);
}

void drawCursors(const QString& a) {
    savePng(handCursor(false), a, "cursor_open_hand.png");
    savePng(handCursor(true), a, "cursor_closed_hand.png");
    // Game pointer: a ring and cross hairs, hot spot in the middle (15, 15).
    QImage mask(32, 32, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double r = std::hypot(x - 15, y - 15);
            const bool ring = std::abs(r - 9) < 0.75;
            const bool cross = ((x == 15 && (std::abs(y - 15) >= 4 && std::abs(y - 15) <= 13)) ||
                                (y == 15 && (std::abs(x - 15) >= 4 && std::abs(x - 15) <= 13)));
            const bool dot = x == 15 && y == 15;
            if (ring) mask.setPixelColor(x, y, QColor(255, 70, 110));
            if (cross || dot) mask.setPixelColor(x, y, Qt::white);
        }
    savePng(outlined(mask, Qt::black), a, "cursor_game.png");
}

}  // namespace

void drawGaugeAndTiles(const QString& assets) {
    drawGauge(assets);
    drawTiles(assets);
}

void drawGameAndCursors(const QString& assets) {
    drawGame(assets);
    drawCursors(assets);
}

void drawButtons(const QString& assets) {
    drawToolbar(assets);
}
