// Shared helpers of the asset drawing program. Everything here is deterministic: the same
// calls always give the same pixels, so a second run rewrites identical files.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// Draws with antialiasing on a canvas `scale` times larger (painter already scaled, so the
// callback works in final pixel units), then averages each scale × scale block down. Block
// averaging keeps every output pixel dependent on its own block only, which the face sheet
// relies on when it crops parts out of whole renders.
QImage renderSmooth(int w, int h, const std::function<void(QPainter&)>& draw, int scale = 4,
                    QColor ground = Qt::transparent);

// Pixel art: each string is a row, each character a palette key; ' ' and '.' are transparent.
QImage pixelArt(const std::vector<std::string>& rows, const std::map<char, QColor>& palette);

// Pastes `src` onto `dst` at (x, y), replacing pixels (no blending), like a raster copy.
void blitCopy(QImage& dst, const QImage& src, int x, int y);

// Nearest-neighbour magnification.
QImage magnify(const QImage& src, int factor);

// A 3 × 5 digit font for labels, so no font files are needed.
void drawDigits(QImage& img, int x, int y, const QString& digits, QColor color, int pixel = 1);

// Fails the program with a message when `ok` is false.
void require(bool ok, const char* what);

// Writes a PNG and fails the program when that is not possible.
void savePng(const QImage& img, const QString& folder, const QString& name);

// The separate drawing units.
// `preview`, when not empty, receives extra review pictures that are not part of the program.
void drawFaceAssets(const QString& assets, const QString& docs, const QString& preview);
void drawGaugeAndTiles(const QString& assets);
void drawButtons(const QString& assets);
void drawGameAndCursors(const QString& assets);

// The mascot's rest pose painted in a 64 × 64 design space of the painter.
void paintMascot(QPainter& p, int face);
// The application icon painted in a 128 × 128 design space of the painter.
void paintAppIcon(QPainter& p);
// The hicolor icon theme's sizes and the scalable icon, into `iconsFolder` (…/hicolor).
void drawDesktopIcons(const QString& iconsFolder);
