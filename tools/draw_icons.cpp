// The desktop's icons of the program: hicolor PNGs at the usual sizes and a scalable SVG, all
// from the same drawing as the window icon.
#include <QDir>
#include <QFile>
#include <QSvgGenerator>

#include <cstdio>

#include "draw_common.h"

namespace {
constexpr const char* kIconName = "jp.mofu.viewer";
constexpr int kDesign = 128;  // paintAppIcon's design size
}  // namespace

void drawDesktopIcons(const QString& iconsFolder) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QDir(iconsFolder).filePath(QString("%1x%1/apps").arg(size));
        QDir().mkpath(folder);
        const QImage icon = renderSmooth(
            size, size,
            [size](QPainter& p) {
                p.scale(double(size) / kDesign, double(size) / kDesign);
                paintAppIcon(p);
            },
            size < 64 ? 8 : 4);
        savePng(icon, folder, QString("%1.png").arg(kIconName));
    }

    const QString folder = QDir(iconsFolder).filePath("scalable/apps");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString("%1.svg").arg(kIconName));
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kDesign, kDesign));
    svg.setViewBox(QRect(0, 0, kDesign, kDesign));
    svg.setTitle("モフちゃんの画像ビューアー");
    QPainter p;
    require(p.begin(&svg), "the SVG icon can be written");
    p.setRenderHint(QPainter::Antialiasing, true);
    paintAppIcon(p);
    require(p.end(), "the SVG icon is complete");

    // The SVG writer drops clip paths: cut the picture to the plate (grown by half its border,
    // which is drawn last) with an SVG clip of its own.
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "the SVG icon can be read back");
    QByteArray text = file.readAll();
    file.close();
    text.replace(" version=\"1.2\" baseProfile=\"tiny\"",
                 " version=\"1.1\"");  // clips are not Tiny
    const qsizetype open = text.indexOf("<defs>");
    const qsizetype close = text.lastIndexOf("</svg>");
    require(open > 0 && close > open, "the SVG icon has its usual frame");
    text.insert(close, "</g>\n");
    text.insert(open,
                "<clipPath id=\"plate\"><rect x=\"2.5\" y=\"2.5\" width=\"123\" height=\"123\" "
                "rx=\"27.5\" ry=\"27.5\"/></clipPath>\n<g clip-path=\"url(#plate)\">\n");
    require(
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size(),
        "the SVG icon can be written");
}
