// mofu-draw-assets [assets-folder [docs-folder [preview-folder]]]
// Draws every picture of assets/ (and the contact sheet of the faces in docs/, the desktop
// icons in packaging/icons/ beside assets/).
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#include "draw_common.h"

QImage renderSmooth(int w, int h, const std::function<void(QPainter&)>& draw, int scale,
                    QColor ground) {
    // The large canvas starts as `ground`, so with the default transparent ground the callback's
    // strokes keep their own coverage in the alpha channel.
    QImage big(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
    big.fill(ground);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(scale, scale);
        draw(p);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    // Each output pixel is the rounded mean of its n source pixels: for scale 4, n is 16, and a
    // block of eight pixels at 255 and eight at 0 sums to 2040, giving (2040 + 8) / 16 = 128.
    const int n = scale * scale;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy < scale; ++dy) {
                // The raw QRgb read is valid because `big` is a 32-bit premultiplied format; the
                // channels summed are premultiplied, so colour is weighted by coverage and no
                // averaged channel can exceed the averaged alpha.
                const QRgb* line = reinterpret_cast<const QRgb*>(big.constScanLine(y * scale + dy));
                for (int dx = 0; dx < scale; ++dx) {
                    const QRgb c = line[x * scale + dx];
                    a += qAlpha(c);
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
            }
            out.setPixel(x, y,
                         qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (a + n / 2) / n));
        }
    }
    // The averages are still premultiplied, so they go into a premultiplied image first and are
    // only then converted to straight ARGB32.
    return out.convertToFormat(QImage::Format_ARGB32);
}

QImage pixelArt(const std::vector<std::string>& rows, const std::map<char, QColor>& palette) {
    const int h = static_cast<int>(rows.size());
    // The picture is as wide as the longest row; shorter rows leave their missing right-hand
    // pixels transparent.
    int w = 0;
    for (const auto& r : rows)
        w = std::max(w, static_cast<int>(r.size()));
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            if (c == ' ' || c == '.') continue;
            auto it = palette.find(c);
            // A character missing from the palette stops the program rather than drawing a guessed
            // colour.
            if (it == palette.end()) {
                std::fprintf(stderr, "pixel art: no colour for '%c'\n", c);
                std::exit(1);
            }
            img.setPixelColor(x, y, it->second);
        }
    }
    return img;
}

void blitCopy(QImage& dst, const QImage& src, int x, int y) {
    QPainter p(&dst);
    // Source mode copies alpha too, so transparent pixels of `src` clear what `dst` had there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(x, y, src);
}

QImage magnify(const QImage& src, int factor) {
    return src.scaled(src.width() * factor, src.height() * factor, Qt::IgnoreAspectRatio,
                      Qt::FastTransformation);
}

void drawDigits(QImage& img, int x, int y, const QString& digits, QColor color, int pixel) {
    // Each glyph is 15 characters, three columns by five rows read row by row, so cell (gx, gy) is
    // character gy * 3 + gx.
    static const char* const glyphs[10] = {"111101101101111", "010110010010111", "111001111100111",
                                           "111001111001111", "101101111001001", "111100111001111",
                                           "111100111101111", "111001001001001", "111101111101111",
                                           "111101111001111"};
    for (QChar ch : digits) {
        const int d = ch.digitValue();
        // Any non-digit, such as a space, advances the pen by one blank cell.
        if (d < 0) {
            x += 4 * pixel;
            continue;
        }
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 3; ++gx)
                if (glyphs[d][gy * 3 + gx] == '1')
                    for (int py = 0; py < pixel; ++py)
                        for (int px = 0; px < pixel; ++px) {
                            const int ix = x + gx * pixel + px, iy = y + gy * pixel + py;
                            // Pixels falling outside the image are skipped, so labels near an edge
                            // are cut off rather than failing.
                            if (img.rect().contains(ix, iy)) img.setPixelColor(ix, iy, color);
                        }
        // Each cell is three columns plus one column of gap, so four pixels times `pixel`.
        x += 4 * pixel;
    }
}

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "mofu-draw-assets: check failed: %s\n", what);
        std::exit(1);
    }
}

void savePng(const QImage& img, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "mofu-draw-assets: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

int main(int argc, char** argv) {
    // The source tree is two levels above this file; a build elsewhere passes the folder.
    const QString sourceRoot = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath("..");
    const QString assets =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir(sourceRoot).filePath("assets");
    const QString docs = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                  : QDir(QFileInfo(assets).absoluteFilePath()).filePath("../docs");
    const QString preview = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // Both folders are made before drawing so that `savePng` can write into them.
    QDir().mkpath(assets);
    QDir().mkpath(docs);
    drawFaceAssets(assets, docs, preview);
    drawGaugeAndTiles(assets);
    drawButtons(assets);
    drawGameAndCursors(assets);
    drawDesktopIcons(
        QDir(QFileInfo(assets).absoluteFilePath()).filePath("../packaging/icons/hicolor"));
    std::printf("assets written to %s\n", qPrintable(QDir(assets).absolutePath()));
    return 0;
}
