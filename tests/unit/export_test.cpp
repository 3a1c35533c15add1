// The pure parts of picture export and drag and drop: the conversion's and the clipboard
// file's names, the picture as shown, the dropped paths, their names and folders, and which
// dropped entry is the folder to open.

#include <gtest/gtest.h>

#include <QSet>
#include <QUrl>

#include "fileops/drop.h"
#include "fileops/export.h"
#include "platform/files.h"

using namespace mofu;

namespace {

NameTaken takenFrom(const QSet<QString>& names) {
    return [names](const QString& name) { return names.contains(name); };
}

TEST(PictureExport, BmpNameInAnyCase) {
    const std::pair<QString, bool> cases[] = {
        {"photo.bmp", true}, {"photo.BMP", true},   {"photo.bMp", true}, {"photo.jpg", false},
        {"bmp", true},       {"mp", false},         {"", false},         {"photo.jpg.BMP", true},
        {"xbmp", true},      {"photo.bmpx", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(isBmpName(name), expected) << name.toStdString();
}

TEST(PictureExport, ConversionTakesTheFirstFreeCandidate) {
    struct Case {
        QSet<QString> taken;
        QString expected;
    };
    const Case cases[] = {
        {{}, "photo.jpg.BMP"},
        {{"photo.jpg.BMP"}, "(0)photo.jpg.BMP"},
        {{"photo.jpg.BMP", "(0)photo.jpg.BMP"}, "(1)photo.jpg.BMP"},
        // A gap is filled: the counter restarts every time.
        {{"photo.jpg.BMP", "(1)photo.jpg.BMP"}, "(0)photo.jpg.BMP"},
        {{"(0)photo.jpg.BMP"}, "photo.jpg.BMP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conversionTarget("photo.jpg.BMP", takenFrom(c.taken)), c.expected);

    QSet<QString> many{"a.BMP"};
    for (int n = 0; n < 12; ++n)
        many.insert(QStringLiteral("(%1)a.BMP").arg(n));
    EXPECT_EQ(conversionTarget("a.BMP", takenFrom(many)), "(12)a.BMP");

    // Names stay within 255 bytes: the picture's name gives way before ".BMP".
    const QString longest = QString(247, u'n') + ".jpg.BMP";  // 255 bytes
    EXPECT_EQ(conversionTarget(longest, takenFrom({})), longest);
    EXPECT_EQ(conversionTarget(longest, takenFrom({longest})),
              "(0)" + QString(247, u'n') + "..BMP");
    const QString wide = QString(84, QChar(0x3042)) + ".BMP";  // 256 bytes
    EXPECT_EQ(conversionTarget(wide, takenFrom({})), QString(83, QChar(0x3042)) + ".BMP");
}

TEST(PictureExport, ClipboardNamesFromOneTo255) {
    EXPECT_EQ(clipboardFileName(takenFrom({})), "Clipboard(1).BMP");
    EXPECT_EQ(clipboardFileName(takenFrom({"Clipboard(1).BMP"})), "Clipboard(2).BMP");
    EXPECT_EQ(clipboardFileName(takenFrom({"Clipboard(1).BMP", "Clipboard(3).BMP"})),
              "Clipboard(2).BMP");

    QSet<QString> all;
    for (int n = 1; n <= 254; ++n)
        all.insert(QStringLiteral("Clipboard(%1).BMP").arg(n));
    EXPECT_EQ(clipboardFileName(takenFrom(all)), "Clipboard(255).BMP");
    all.insert("Clipboard(255).BMP");
    EXPECT_EQ(clipboardFileName(takenFrom(all)), std::nullopt);
}

TEST(PictureExport, ShownPictureIsComposedOnWhite) {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixelColor(0, 0, QColor(255, 0, 0));
    picture.setPixelColor(1, 0, QColor(0, 0, 255, 128));

    const QImage shown = shownPicture(picture);
    EXPECT_EQ(shown.size(), picture.size());
    EXPECT_FALSE(shown.hasAlphaChannel());
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(2, 1), QColor(Qt::white));
    const QColor half = shown.pixelColor(1, 0);
    EXPECT_EQ(half.blue(), 255);
    EXPECT_NEAR(half.red(), 127, 2);
}

TEST(FileDrop, OnlyLocalFilesInOrderAndAtMost5000) {
    const QList<QUrl> urls = {
        QUrl::fromLocalFile("/b/2.jpg"),
        QUrl("https://example.org/x.jpg"),
        QUrl::fromLocalFile("/a/1 with blank.png"),
    };
    EXPECT_EQ(droppedPaths(urls), QStringList({"/b/2.jpg", "/a/1 with blank.png"}));
    EXPECT_TRUE(droppedPaths({}).isEmpty());

    QList<QUrl> many;
    for (int i = 0; i < 6000; ++i)
        many << QUrl::fromLocalFile(QStringLiteral("/p/%1.jpg").arg(i));
    const QStringList kept = droppedPaths(many);
    ASSERT_EQ(kept.size(), kMaxDropped);
    EXPECT_EQ(kept.first(), "/p/0.jpg");
    EXPECT_EQ(kept.last(), "/p/4999.jpg");
}

TEST(FileDrop, FileNameAndFolderOfAPath) {
    struct Case {
        QString path;
        QString name;
        QString folder;
    };
    const Case cases[] = {
        {"/home/me/photos/a.jpg", "a.jpg", "/home/me/photos/"},
        {"/a.jpg", "a.jpg", "/"},
        {"/home/me/.hidden", ".hidden", "/home/me/"},
        {"/home/me/no extension", "no extension", "/home/me/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(droppedFileName(c.path), c.name) << c.path.toStdString();
        EXPECT_EQ(droppedFolder(c.path), c.folder) << c.path.toStdString();
    }
}

TEST(FileDrop, TheLastFolderIsOpenedWhateverItsOtherBits) {
    using namespace files;
    const int file = AttrArchive;
    const int folder = AttrFolder;
    struct Case {
        QList<int> words;
        int expected;
    };
    const Case cases[] = {
        {{}, -1},
        {{file, file | AttrReadOnly, file | AttrHidden | AttrReadOnly}, -1},
        {{folder}, 0},
        {{folder, file, folder | AttrHidden, file}, 2},
        {{folder | AttrReadOnly, file}, 0},
        {{file, folder | AttrReadOnly | AttrHidden | AttrArchive}, 1},
        {{AttrSystem, file}, -1},  // a socket or a dangling link is no folder
        {{-1, folder}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folderPosition(c.words), c.expected);
}

}  // namespace
