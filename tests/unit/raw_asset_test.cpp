#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImageReader>
#include <QResource>

#include "window/assets.h"
#include "window/raw_asset.h"

using namespace mofu;

// Every picture compiled in decoded is its PNG to the pixel, in the same format, and is used in
// place rather than copied.
TEST(RawAssetTest, EveryPictureIsItsPng) {
    int pictures = 0;
    QDirIterator it(QStringLiteral(":/assets"), {QStringLiteral("*.png")}, QDir::Files);
    while (it.hasNext()) {
        const QString png = it.next();
        const QString name = it.fileInfo().completeBaseName();
        QImageReader reader(png, QByteArrayLiteral("png"));
        const QImage want = reader.read();
        const QImage got = assetImage(QLatin1String(name.toLatin1()));
        ASSERT_FALSE(got.isNull()) << name.toStdString();
        EXPECT_EQ(got.format(), want.format()) << name.toStdString();
        EXPECT_TRUE(got == want) << name.toStdString();
        EXPECT_EQ(got.dotsPerMeterX(), want.dotsPerMeterX()) << name.toStdString();
        const QResource raw(QStringLiteral(":/assets/%1.raw").arg(name));
        EXPECT_EQ(got.constBits(), raw.data() + 32) << name.toStdString();
        ++pictures;
    }
    EXPECT_GE(pictures, 30);
    EXPECT_TRUE(assetImage(QLatin1String("no-such")).isNull());
}

// Qt's own folder pictures, compiled in decoded for the folder tree, are Qt's PNGs.
TEST(RawAssetTest, QtsFolderPicturesAreItsPngs) {
    for (const char* size : {"16", "32", "128"}) {
        for (const char* kind : {"dirclosed-", "diropen-"}) {
            const QString name = QLatin1String(kind) + QLatin1String(size);
            QImageReader reader(":/qt-project.org/styles/commonstyle/images/" + name + ".png",
                                QByteArrayLiteral("png"));
            const QImage want = reader.read();
            ASSERT_FALSE(want.isNull()) << name.toStdString();
            const QResource raw(":/assets/qt/" + name + ".raw");
            const QImage got = raw_asset::decode(raw.data(), raw.size());
            // Qt keeps them with a palette: they are kept as 32-bit pixels of the same colours.
            EXPECT_TRUE(got == want.convertToFormat(got.format())) << name.toStdString();
        }
    }
}

// Bytes that are not a raw picture, or whose size disagrees with its header, give no picture;
// rows off a 4-byte boundary are copied and still right.
TEST(RawAssetTest, RefusesWhatItDidNotWriteAndCopiesUnalignedRows) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 40));
    image.setPixel(2, 1, qRgba(200, 100, 50, 255));
    const QByteArray bytes = raw_asset::encode(image);

    const auto decode = [](const QByteArray& b) {
        return raw_asset::decode(reinterpret_cast<const uchar*>(b.constData()), b.size());
    };
    EXPECT_TRUE(decode(bytes) == image);
    EXPECT_TRUE(decode(bytes.left(bytes.size() - 1)).isNull());
    EXPECT_TRUE(decode(bytes + 'x').isNull());
    QByteArray badMagic = bytes;
    badMagic[0] = 'X';
    EXPECT_TRUE(decode(badMagic).isNull());
    QByteArray badFormat = bytes;
    badFormat[8 + 8] = char(QImage::Format_Indexed8);
    EXPECT_TRUE(decode(badFormat).isNull());
    EXPECT_TRUE(raw_asset::decode(nullptr, 0).isNull());

    QByteArray shifted(1, '\0');
    shifted += bytes;
    const QImage copied =
        raw_asset::decode(reinterpret_cast<const uchar*>(shifted.constData()) + 1, bytes.size());
    EXPECT_TRUE(copied == image);

    // Other formats are kept as 32-bit pictures of the same pixels.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    EXPECT_TRUE(decode(raw_asset::encode(grey)) == grey.convertToFormat(QImage::Format_ARGB32));
}
