// AVIF, HEIC and JPEG XL, made at test time by the encoders Debian ships with the libraries
// (avifenc, heif-enc, cjxl); a test whose encoder is missing is skipped.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QColorSpace>
#include <QColorTransform>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <vector>

#include "encoders.h"
#include "heif_nclx.h"
#include "test_pictures.h"
#include "viewer/decode_formats.h"
#include "viewer/decoder.h"
#include "viewer/frame_source.h"

using namespace mofu;

namespace {

// Four quadrants of known colours: which corner went where tells the orientation.
const QColor kTopLeft = Qt::red;
const QColor kTopRight = Qt::green;
const QColor kBottomLeft = Qt::blue;
const QColor kBottomRight = Qt::white;

QImage quadrants(int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixelColor(
                x, y,
                bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft));
        }
    return image;
}

// The colours at the centres of the four quadrants: top left, top right, bottom left, bottom right.
std::vector<QColor> cornerColours(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    return {image.pixelColor(w / 4, h / 4), image.pixelColor(3 * w / 4, h / 4),
            image.pixelColor(w / 4, 3 * h / 4), image.pixelColor(3 * w / 4, 3 * h / 4)};
}

bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void expectCorners(const QImage& image, const std::vector<QColor>& expected, int tolerance = 24) {
    const std::vector<QColor> actual = cornerColours(image);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(near(actual[i], expected[i], tolerance))
            << "corner " << i << ": " << actual[i].name().toStdString() << " expected "
            << expected[i].name().toStdString();
}

// A JPEG of `image` with an Exif block whose orientation is `orientation`.
QByteArray jpegWithOrientation(const QImage& image, int orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    QByteArray tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18);
    tiff.append(char(orientation)).append(QByteArray(3, '\0')).append(QByteArray(4, '\0'));
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xFF));
    return jpeg.insert(2, segment + app1);
}

class CameraFormatsTest : public ::testing::Test {
protected:
    // Runs `program` over the inputs (written as in0.png, in1.png…, or as given) and returns
    // what it wrote to "out"; empty when it failed.
    QByteArray run(const QString& program, const QStringList& options,
                   const std::vector<std::pair<QString, QByteArray>>& inputs, const char* suffix) {
        return runEncoder(dir_.path(), program, options, inputs, suffix);
    }

    static QByteArray png(const QImage& image) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return out;
    }

    QTemporaryDir dir_;
};

// The libraries are opened by their sonames at run time: a name that the installed packages do
// not provide would turn every such picture into a decoder failure.
TEST(CameraFormatLibraries, AreFoundByTheirNames) {
    EXPECT_TRUE(decode::avifAvailable());
    EXPECT_TRUE(decode::heifAvailable());
    EXPECT_TRUE(decode::jxlAvailable());
}

// How each format is made from pictures: near-lossless where colours are compared.
struct Encoder {
    const char* name;
    const char* program;
    QStringList options;
    QStringList losslessOptions;  // for exact levels at 10 bits (16 for JPEG XL)
    const char* suffix;
};

const std::vector<Encoder>& encoders() {
    static const std::vector<Encoder> table{
        {"avif", "avifenc", {"--min", "0", "--max", "8", "-y", "444"}, {"-l", "-d", "10"}, "avif"},
        {"heif",
         "heif-enc",
         {"-q", "95", "-p", "chroma=444"},
         {"-L", "-b", "10", "-p", "chroma=444", "--matrix_coefficients=0"},
         "heic"},
        {"jxl", "cjxl", {"-d", "0.3"}, {"-d", "0"}, "jxl"},
    };
    return table;
}

// Size and colours, a wide picture's levels rounded (not cut) to 8 bits, and files cut short
// or damaged refused as invalid pictures.
TEST_F(CameraFormatsTest, DecodesSizeColoursAndDepthAndRefusesDamage) {
    // 38437 of 65535 is 600 of 1023: 149.56 in 8 bits, 150 rounded, 149 cut.
    QImage wide(8, 8, QImage::Format_RGBX64);
    wide.fill(QColor::fromRgba64(38437, 38437, 38437));
    int encoded = 0;
    for (const Encoder& e : encoders()) {
        SCOPED_TRACE(e.name);
        if (QStandardPaths::findExecutable(e.program).isEmpty()) continue;
        ++encoded;
        const QByteArray file = run(e.program, e.options, {{"in.png", png(quadrants())}}, e.suffix);
        ASSERT_FALSE(file.isEmpty());
        const DecodedPicture picture = decodePictureData(file);
        ASSERT_EQ(picture.error, 0);
        EXPECT_EQ(picture.image.size(), QSize(64, 48));
        EXPECT_TRUE(picture.animation.isEmpty());
        expectCorners(picture.image, {kTopLeft, kTopRight, kBottomLeft, kBottomRight});

        const QByteArray deep =
            run(e.program, e.losslessOptions, {{"in.png", png(wide)}}, e.suffix);
        ASSERT_FALSE(deep.isEmpty());
        const DecodedPicture levels = decodePictureData(deep);
        ASSERT_EQ(levels.error, 0);
        EXPECT_EQ(levels.image.pixelColor(3, 3), QColor(150, 150, 150));

        for (const QByteArray& damaged : {file.left(file.size() / 2), file.left(40),
                                          file.left(file.size() / 2) + QByteArray(2000, '\xAB')}) {
            const DecodedPicture refused = decodePictureData(damaged);
            EXPECT_EQ(refused.error, ErrInvalidPicture) << damaged.size();
            EXPECT_TRUE(refused.image.isNull());
        }
    }
    if (encoded == 0) GTEST_SKIP() << "no encoder of these formats is installed";
}

// A picture in Display P3 (an ICC profile in the encoder's PNG) comes out in sRGB, as Qt maps it.
TEST_F(CameraFormatsTest, ColourProfilesAreConvertedToSrgb) {
    QImage p3(16, 16, QImage::Format_RGB32);
    p3.fill(QColor(200, 100, 50));
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QColor expected = QColorSpace(QColorSpace::DisplayP3)
                                .transformationToColorSpace(QColorSpace::SRgb)
                                .map(QColor(200, 100, 50));
    ASSERT_GE(expected.red(), 215);  // far enough from the P3 values to tell them apart
    for (const Encoder& e : encoders()) {
        if (QStandardPaths::findExecutable(e.program).isEmpty()) continue;
        SCOPED_TRACE(e.name);
        const DecodedPicture picture =
            decodePictureData(run(e.program, e.options, {{"in.png", png(p3)}}, e.suffix));
        ASSERT_EQ(picture.error, 0);
        EXPECT_TRUE(near(picture.image.pixelColor(8, 8), expected, 6))
            << picture.image.pixelColor(8, 8).name().toStdString() << " expected "
            << expected.name().toStdString();
    }
}

// 'ispe' gives a HEIF or AVIF picture's size: one that declares far more pixels than its few
// bytes could hold, or more than the program ever allocates, is refused. (Square, so that no
// clean aperture crops the coded picture: the lie would be cropped away.)
TEST_F(CameraFormatsTest, LyingSizesAreRefused) {
    for (const Encoder& e : encoders()) {
        if (QString(e.name) == "jxl" || QStandardPaths::findExecutable(e.program).isEmpty())
            continue;
        SCOPED_TRACE(e.name);
        const QByteArray file =
            run(e.program, e.options, {{"in.png", png(quadrants(64, 64))}}, e.suffix);
        const qsizetype ispe = file.indexOf("ispe");
        ASSERT_GT(ispe, 0);
        for (const auto side : {16000u, 20000u, 65535u, 0x7FFFFFFFu}) {
            QByteArray lie = file;
            for (int field = 0; field < 2; ++field)
                for (int i = 0; i < 4; ++i)
                    lie[ispe + 8 + 4 * field + i] = char((side >> (24 - 8 * i)) & 0xFF);
            const DecodedPicture refused = decodePictureData(lie);
            EXPECT_EQ(refused.error, ErrInvalidPicture) << side;
        }
    }
    // A bare JPEG XL codestream declaring 60000 × 60000 and nothing more.
    QByteArray stream("\xFF\x0A", 2);
    std::uint64_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint64_t value, int width) {
        bits |= value << count;
        count += width;
    };
    put(0, 1);       // not small
    put(3, 2);       // the height in 30 bits
    put(59999, 30);  // height - 1
    put(1, 3);       // width = height
    put(1, 1);       // all metadata default
    for (int i = 0; i < (count + 7) / 8; ++i)
        stream.append(char((bits >> (8 * i)) & 0xFF));
    EXPECT_EQ(decodePictureData(stream).error, ErrInvalidPicture);
}

// irot/imir turn an AVIF; where a file has neither, its Exif orientation does (6: a quarter
// turn clockwise), as a JPEG XL's codestream orientation does.
TEST_F(CameraFormatsTest, OrientationIsAppliedOnce) {
    const QByteArray turned = jpegWithOrientation(quadrants(), 6);
    const std::vector<QColor> clockwise{kBottomLeft, kTopLeft, kBottomRight, kTopRight};
    struct Case {
        const char* name;
        const char* program;
        QStringList options;
        QByteArray input;
        const char* inputName;
        const char* suffix;
        QSize size;
        std::vector<QColor> corners;
    };
    const std::vector<Case> cases{
        {"avif irot 1",
         "avifenc",
         {"--irot", "1"},
         png(quadrants()),
         "in.png",
         "avif",
         {48, 64},
         {kTopRight, kBottomRight, kTopLeft, kBottomLeft}},
        {"avif imir 1",
         "avifenc",
         {"--imir", "1"},
         png(quadrants()),
         "in.png",
         "avif",
         {64, 48},
         {kTopRight, kTopLeft, kBottomRight, kBottomLeft}},
        {"avif imir 0",
         "avifenc",
         {"--imir", "0"},
         png(quadrants()),
         "in.png",
         "avif",
         {64, 48},
         {kBottomLeft, kBottomRight, kTopLeft, kTopRight}},
        {"avif exif 6", "avifenc", {}, turned, "in.jpg", "avif", {48, 64}, clockwise},
        {"heif exif 6", "heif-enc", {"-q", "95"}, turned, "in.jpg", "heic", {48, 64}, clockwise},
        {"jxl exif 6", "cjxl", {}, turned, "in.jpg", "jxl", {48, 64}, clockwise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (QStandardPaths::findExecutable(c.program).isEmpty()) continue;
        const QByteArray file = run(c.program, c.options, {{c.inputName, c.input}}, c.suffix);
        const DecodedPicture picture = decodePictureData(file);
        ASSERT_EQ(picture.error, 0);
        EXPECT_EQ(picture.image.size(), c.size);
        expectCorners(picture.image, c.corners, 40);
    }
}

// A HEIC holding several pictures shows the one its 'pitm' names, not the first one stored.
TEST_F(CameraFormatsTest, HeifShowsItsPrimaryPicture) {
    if (QStandardPaths::findExecutable("heif-enc").isEmpty()) GTEST_SKIP() << "no heif-enc";
    QImage yellow(40, 30, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    QByteArray file = run("heif-enc", {"-q", "95"},
                          {{"a.png", png(quadrants())}, {"b.png", png(yellow)}}, "heic");
    ASSERT_FALSE(file.isEmpty());
    const DecodedPicture first = decodePictureData(file);
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(first.image.size(), QSize(64, 48));

    // Point 'pitm' (version 0: a 16-bit item) at the other picture: the item that is not
    // hidden (flag 1 of its 'infe', version 2), whether coded ('hvc1') or tiled ('grid').
    const qsizetype pitm = file.indexOf("pitm");
    ASSERT_GT(pitm, 0);
    const int primary = (uchar(file[pitm + 8]) << 8) | uchar(file[pitm + 9]);
    int other = 0;
    for (qsizetype at = file.indexOf("infe"); at > 0; at = file.indexOf("infe", at + 4)) {
        const int id = (uchar(file[at + 8]) << 8) | uchar(file[at + 9]);
        const bool hidden = uchar(file[at + 7]) & 1;
        const QByteArray type = file.mid(at + 12, 4);
        if (!hidden && (type == "hvc1" || type == "grid") && id != primary) other = id;
    }
    ASSERT_NE(other, 0);
    file[pitm + 8] = char(other >> 8);
    file[pitm + 9] = char(other & 0xFF);
    const DecodedPicture second = decodePictureData(file);
    ASSERT_EQ(second.error, 0);
    EXPECT_EQ(second.image.size(), QSize(40, 30));
    EXPECT_TRUE(near(second.image.pixelColor(20, 15), Qt::yellow, 24));
}

// AVIF sequences and animated JPEG XL keep their bytes and play every frame with its delay,
// then come round again.
TEST_F(CameraFormatsTest, AnimationsPlayTheirFrames) {
    const QList<QColor> colours{Qt::red, Qt::blue, Qt::green};
    std::vector<std::pair<QString, QByteArray>> frames;
    for (int i = 0; i < colours.size(); ++i) {
        QImage frame(8, 8, QImage::Format_RGB32);
        frame.fill(colours[i]);
        frames.emplace_back(QString("f%1.png").arg(i), png(frame));
    }
    struct Case {
        const char* name;
        QByteArray file;
        int delayMs;
    };
    std::vector<Case> cases;
    if (!QStandardPaths::findExecutable("avifenc").isEmpty())
        cases.push_back(
            {"avif", run("avifenc", {"--fps", "10", "--min", "0", "--max", "8"}, frames, "avif"),
             100});
    if (!QStandardPaths::findExecutable("cjxl").isEmpty())
        cases.push_back(
            {"jxl",
             run("cjxl", {}, {{"in.gif", animatedGifBytes(QSize(8, 8), colours, 50)}}, "jxl"), 50});
    if (cases.empty()) GTEST_SKIP() << "no encoder of animations is installed";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPicture picture = decodePictureData(c.file);
        ASSERT_EQ(picture.error, 0);
        ASSERT_FALSE(picture.animation.isEmpty());
        EXPECT_TRUE(near(picture.image.pixelColor(4, 4), Qt::red, 24));
        std::unique_ptr<FrameSource> source = openFrameSource(picture.animation);
        ASSERT_NE(source, nullptr);
        for (int round = 0; round < 2; ++round) {
            for (const QColor& colour : colours) {
                QImage frame;
                int delay = 0;
                ASSERT_TRUE(source->readFrame(&frame, &delay));
                EXPECT_EQ(frame.size(), QSize(8, 8));
                EXPECT_TRUE(near(frame.pixelColor(4, 4), colour, 24))
                    << frame.pixelColor(4, 4).name().toStdString();
                EXPECT_EQ(delay, c.delayMs);
            }
            QImage end;
            int delay = 0;
            EXPECT_FALSE(source->readFrame(&end, &delay));
            ASSERT_TRUE(source->rewind());
        }
    }
    // A still is no animation.
    if (!QStandardPaths::findExecutable("cjxl").isEmpty()) {
        const QByteArray still = run("cjxl", {}, {{"in.png", frames[0].second}}, "jxl");
        EXPECT_TRUE(decodePictureData(still).animation.isEmpty());
        EXPECT_EQ(openFrameSource(still), nullptr);
    }
}

}  // namespace

// A real PQ HEIF looks like the SDR picture it was made from. heif-enc writes no colour box, so
// the test adds the 'nclx' one (BT.2020, PQ) that a phone writes. Each grey step is coded as
// the light of its sRGB level with SDR white at 203 cd/m², and comes back near that level;
// read as SDR (without the box), white would be a dull grey.
TEST_F(CameraFormatsTest, HeifPqLooksLikeItsSdrSource) {
    if (QStandardPaths::findExecutable("heif-enc").isEmpty()) GTEST_SKIP() << "no heif-enc";
    const auto pqCode = [](double nits) {
        constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
        constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
        const double y = std::pow(nits / 10000, m1);
        return std::pow((c1 + c2 * y) / (1 + c3 * y), m2);
    };
    const std::vector<int> levels{0, 32, 64, 96, 128, 160, 192, 224, 255};
    constexpr int kBand = 16;
    QImage source(int(levels.size()) * kBand, kBand, QImage::Format_RGBX64);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double v = levels[i] / 255.0;
        const double light = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        const auto code = quint16(std::lround(pqCode(203 * light) * 65535));
        for (int y = 0; y < kBand; ++y)
            for (int x = 0; x < kBand; ++x)
                source.setPixelColor(
                    int(i) * kBand + x, y,
                    QColor::fromRgba64(QRgba64::fromRgba64(code, code, code, 65535)));
    }
    const QByteArray heic =
        run("heif-enc", {"-b", "10", "-q", "99"}, {{"in.png", png(source)}}, "heic");
    ASSERT_FALSE(heic.isEmpty());
    const QByteArray tagged = withNclxColour(heic, 9, 16, 9);
    ASSERT_FALSE(tagged.isEmpty());
    const DecodedPicture hdr = decodePictureData(tagged);
    const DecodedPicture plain = decodePictureData(heic);
    ASSERT_EQ(hdr.error, 0);
    ASSERT_EQ(plain.error, 0);
    ASSERT_EQ(hdr.image.size(), source.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const QColor shown = hdr.image.pixelColor(int(i) * kBand + kBand / 2, kBand / 2);
        EXPECT_NEAR(shown.red(), levels[i], 6) << levels[i];
        EXPECT_NEAR(shown.green(), levels[i], 6) << levels[i];
    }
    EXPECT_LT(plain.image.pixelColor(int(levels.size() - 1) * kBand + kBand / 2, kBand / 2).red(),
              200);
}
