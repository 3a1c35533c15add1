#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "window/folder_read.h"
#include "window/pattern.h"

namespace mofu {
namespace {

bool touch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Going to a folder reads it for the tree, then for the list: the list's read must give what a
// read of its own gives, also when the folder changed in between.
TEST(FolderRead, TheListAfterTheTreeSeesTheFolderAsItIsNow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path();
    for (const char* name : {"b.JPG", "a.jpg", "C.jpg", "note.txt", "gone.jpg"})
        ASSERT_TRUE(touch(path + '/' + name));
    ASSERT_TRUE(QDir(path).mkdir("sub"));
    const PatternMatcher jpegs("*.jpg");

    const FolderEntries tree = readFolder(path);
    EXPECT_EQ(tree.folders, QStringList{"sub"});
    const FolderEntries list = readFolder(path, &jpegs);
    EXPECT_EQ(list.files, (QStringList{"a.jpg", "b.JPG", "C.jpg", "gone.jpg"}));
    EXPECT_EQ(list.files, readFolder(path, &jpegs).files);

    readFolder(path);
    ASSERT_TRUE(touch(path + "/new.jpg"));
    ASSERT_TRUE(QFile::remove(path + "/gone.jpg"));
    EXPECT_EQ(readFolder(path, &jpegs).files, (QStringList{"a.jpg", "b.JPG", "C.jpg", "new.jpg"}));

    // The tree's read of another folder is not taken for this one.
    readFolder(path + "/sub");
    EXPECT_EQ(readFolder(path, &jpegs).files, (QStringList{"a.jpg", "b.JPG", "C.jpg", "new.jpg"}));
}

// The folder named on the command line is read ahead on a thread; what its first read gets must
// be what the disk holds then: a change since the read-ahead began is seen, and the read-ahead
// serves one read only.
TEST(FolderRead, ReadAheadServesTheFolderAsItIsNow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path();
    for (const char* name : {"b.jpg", "a.JPG", "note.txt"})
        ASSERT_TRUE(touch(path + '/' + name));
    const PatternMatcher jpegs("*.jpg");

    readFolderAhead(path + "/");  // as the command line names it
    ASSERT_TRUE(touch(path + "/c.jpg"));
    // A read of another folder does not take it.
    EXPECT_TRUE(readFolder(QDir::tempPath()).error == ErrNone);
    const FolderEntries first = readFolder(path, &jpegs);
    EXPECT_EQ(first.files, (QStringList{"a.JPG", "b.jpg", "c.jpg"}));

    ASSERT_TRUE(QFile::remove(path + "/b.jpg"));
    EXPECT_EQ(readFolder(path, &jpegs).files, (QStringList{"a.JPG", "c.jpg"}));
    // Only once per program: a second read-ahead is not started.
    readFolderAhead(path);
    ASSERT_TRUE(touch(path + "/d.jpg"));
    EXPECT_EQ(readFolder(path).files, (QStringList{"a.JPG", "c.jpg", "d.jpg", "note.txt"}));
}

// Names are sorted without regard to case, names that differ only in case upper case first;
// the characters between "Z" and "a" are where folding to lower case and to upper case part.
// Folders of ASCII names alone are sorted by a quicker path that must agree with the general one.
TEST(FolderRead, SortsWithoutRegardToCaseWhateverTheNames) {
    const QStringList ascii{"b.JPG", "a.jpg", "A.jpg", "_x",  "Z",   "[",  "a",
                            "`q",    "ab",    "AB",    "Ab",  "aB",  "~",  "0",
                            "zz",    "Zz",    " lead", "a b", "a-b", "a_b"};
    const QStringList wantAscii{" lead", "0",     "[",     "_x",  "`q", "a",  "a b",
                                "a-b",   "A.jpg", "a.jpg", "a_b", "AB", "Ab", "aB",
                                "ab",    "b.JPG", "Z",     "Zz",  "zz", "~"};
    QStringList mixed = ascii;
    mixed << QString::fromUtf8("ä.jpg") << QString::fromUtf8("Ä") << QString::fromUtf8("写真.jpg");
    QStringList wantMixed = wantAscii;
    wantMixed << QString::fromUtf8("Ä") << QString::fromUtf8("ä.jpg")
              << QString::fromUtf8("写真.jpg");

    for (const auto& [names, want] : {std::pair{ascii, wantAscii}, std::pair{mixed, wantMixed}}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : names)
            ASSERT_TRUE(touch(dir.path() + '/' + name)) << name.toStdString();
        EXPECT_EQ(readFolder(dir.path()).files, want);
    }
}

}  // namespace
}  // namespace mofu
