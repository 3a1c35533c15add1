#include "viewer/prefetch.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include "reader_host/reader_host.h"
#include "test_pictures.h"

namespace mofu {
namespace {

void write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);  // a new file in place of the old, as an editor saves
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

// Waits (up to ten seconds) until the prefetcher holds or no longer holds `path`.
bool eventually(const Prefetcher& prefetcher, const QString& path, bool held = true) {
    for (int i = 0; i < 1000; ++i) {
        if (prefetcher.holds(path) == held) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class PrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        a = dir.filePath("a.jpg");
        b = dir.filePath("b.png");
        c = dir.filePath("c.bmp");
        write(a, pictureBytes(QSize(40, 30), Qt::red, "JPG"));
        write(b, pictureBytes(QSize(20, 10), Qt::blue, "PNG"));
        write(c, pictureBytes(QSize(8, 8), Qt::green, "BMP"));
    }
    QTemporaryDir dir;
    QString a, b, c;
};

TEST_F(PrefetchTest, DecodesTheWantedFilesAheadAndDropsTheOthers) {
    Prefetcher prefetcher;
    prefetcher.want({a, b, c});  // only the first two are held
    ASSERT_TRUE(eventually(prefetcher, a));
    ASSERT_TRUE(eventually(prefetcher, b));
    EXPECT_FALSE(prefetcher.holds(c));

    prefetcher.want({b});
    EXPECT_FALSE(prefetcher.holds(a));
    EXPECT_TRUE(prefetcher.holds(b));

    const DecodedPicture picture = prefetcher.load(b);
    ASSERT_EQ(picture.error, 0);
    EXPECT_EQ(picture.image.size(), QSize(20, 10));
    EXPECT_EQ(picture.image.pixelColor(5, 5), QColor(Qt::blue));

    prefetcher.clear();
    EXPECT_FALSE(prefetcher.holds(b));

    // A change to the folder of a picture asked for (the one named on the command line) keeps
    // it; a change to any other folder lets it go.
    prefetcher.want({a});
    ASSERT_TRUE(eventually(prefetcher, a));
    prefetcher.clear(dir.path() + "/");
    EXPECT_TRUE(prefetcher.holds(a));
    prefetcher.clear(dir.path() + "/sub/");
    EXPECT_FALSE(prefetcher.holds(a));
}

TEST_F(PrefetchTest, AFileChangedOrGoneSinceIsReadAgain) {
    Prefetcher prefetcher;
    prefetcher.want({a, b});
    ASSERT_TRUE(eventually(prefetcher, a));
    ASSERT_TRUE(eventually(prefetcher, b));

    write(a, pictureBytes(QSize(12, 12), Qt::yellow, "PNG"));
    const DecodedPicture replaced = prefetcher.load(a);
    ASSERT_EQ(replaced.error, 0);
    EXPECT_EQ(replaced.image.size(), QSize(12, 12));

    ASSERT_TRUE(QFile::remove(b));
    EXPECT_EQ(prefetcher.load(b).error, ErrFileNotFound);
}

TEST_F(PrefetchTest, TheLastPictureShownIsKeptForTheStepBack) {
    Prefetcher prefetcher;
    ASSERT_EQ(prefetcher.load(a).error, 0);
    ASSERT_EQ(prefetcher.load(b).error, 0);
    // Stepping on from a to b: a is wanted back as b's neighbour without a decode.
    prefetcher.want({c, a});
    EXPECT_TRUE(prefetcher.holds(a));
    ASSERT_TRUE(eventually(prefetcher, c));
    // Wanted no more: the picture before is let go.
    prefetcher.want({c});
    EXPECT_FALSE(prefetcher.holds(a));
}

TEST_F(PrefetchTest, EveryFormatIsReadAheadAndAFailureIsLeftToTheLoading) {
    // A format of the helpers' is read by a helper of its own, never the one the picture on
    // show is read by; a broken file is not held, and its loading says why.
    const QString tiff = dir.filePath("d.tif");
    const QString broken = dir.filePath("e.wmf");
    write(tiff, pictureBytes(QSize(30, 20), Qt::yellow, "TIFF"));
    write(broken, QByteArray("\xD7\xCD\xC6\x9A", 4) + brokenBytes(60));
    const pid_t shownBefore = reader_host::ReaderHost::shared().helperPid();
    Prefetcher prefetcher;
    prefetcher.want({broken, tiff});
    ASSERT_TRUE(eventually(prefetcher, tiff));
    EXPECT_FALSE(prefetcher.holds(broken));
    EXPECT_NE(reader_host::ReaderHost::ahead().helperPid(), 0);
    EXPECT_EQ(reader_host::ReaderHost::shared().helperPid(), shownBefore);

    const DecodedPicture picture = prefetcher.load(tiff);
    ASSERT_EQ(picture.error, 0);
    EXPECT_EQ(picture.image.size(), QSize(30, 20));
    EXPECT_EQ(picture.image.pixelColor(3, 3), QColor(Qt::yellow));
    EXPECT_EQ(prefetcher.load(broken).error, ErrInvalidPicture);
}

TEST_F(PrefetchTest, TheHelperThatDecodesAheadEndsOnceTheUserStopsBrowsing) {
    const QString first = dir.filePath("f.tif"), second = dir.filePath("g.tif");
    write(first, pictureBytes(QSize(16, 8), Qt::cyan, "TIFF"));
    write(second, pictureBytes(QSize(8, 16), Qt::magenta, "TIFF"));
    reader_host::ReaderHost& ahead = reader_host::ReaderHost::ahead();
    Prefetcher prefetcher;
    prefetcher.setHelperIdleEnd(std::chrono::milliseconds(50));
    prefetcher.want({first});
    ASSERT_TRUE(eventually(prefetcher, first));
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = ahead.helperPid() == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
    // What it decoded outlives it, and the next neighbour is read by another.
    EXPECT_EQ(prefetcher.load(first).image.pixelColor(2, 2), QColor(Qt::cyan));
    prefetcher.want({second});
    ASSERT_TRUE(eventually(prefetcher, second));
    EXPECT_EQ(prefetcher.load(second).image.pixelColor(2, 2), QColor(Qt::magenta));
}

}  // namespace
}  // namespace mofu
