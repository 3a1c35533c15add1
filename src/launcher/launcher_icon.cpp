#include "launcher/launcher_icon.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "platform/services.h"
#include "window/assets.h"
#include "window/controls.h"

namespace mofu {

namespace {

int averageHalfEven(int sum) {
    const int quotient = sum / 4;
    const int rest = sum % 4;
    if (rest > 2 || (rest == 2 && quotient % 2 == 1)) return quotient + 1;
    return quotient;
}

}  // namespace

QImage shrinkIcon(const QImage& drawing) {
    QImage source(32, 32, QImage::Format_RGB32);
    source.fill(Qt::black);
    {
        QPainter p(&source);
        p.drawImage(0, 0, drawing.convertToFormat(QImage::Format_RGB32), 0, 0, 32, 32);
    }
    QImage result(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 32; y += 2) {
        for (int x = 0; x < 32; x += 2) {
            const QRgb a = source.pixel(x, y), b = source.pixel(x, y + 1),
                       c = source.pixel(x + 1, y), d = source.pixel(x + 1, y + 1);
            result.setPixel(x / 2, y / 2,
                            qRgb(averageHalfEven(qRed(a) + qRed(b) + qRed(c) + qRed(d)),
                                 averageHalfEven(qGreen(a) + qGreen(b) + qGreen(c) + qGreen(d)),
                                 averageHalfEven(qBlue(a) + qBlue(b) + qBlue(c) + qBlue(d))));
        }
    }
    return result;
}

QImage launcherIcon(Icons& icons, const QString& programPath, QRgb buttonFace) {
    const QImage drawing = icons.iconFor(programPath, buttonFace);
    if (drawing.isNull()) return assetImage(QLatin1String("launcher_default"));
    return shrinkIcon(drawing);
}

void drawLauncherIcon(Icons& icons, const QString& programPath, PicButton* button) {
    const QRgb face = button->palette().color(QPalette::Button).rgb();
    button->setIcon(QIcon(QPixmap::fromImage(launcherIcon(icons, programPath, face))));
}

}  // namespace mofu
