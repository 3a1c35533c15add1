// Turns one of the program's PNG pictures, or one of Qt's own (":/qt-project.org/..."), into
// the decoded form it is compiled in.
//   mofu-pack-asset <in.png> <out.raw>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <cstdio>

#include "window/raw_asset.h"

int main(int argc, char** argv) {
    // Qt's own pictures are resources of its widgets library, which must be loaded for them.
    (void)QWidget::staticMetaObject.className();
    if (argc != 3) {
        std::fprintf(stderr, "usage: mofu-pack-asset IN.png OUT.raw\n");
        return 64;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "mofu-pack-asset: cannot read %s\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(mofu::raw_asset::encode(image)) < 0 || !out.flush()) {
        std::fprintf(stderr, "mofu-pack-asset: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
