// The pure decisions of the file operations: the chooser's destination and Copy/Move rule,
// and the rename's extension, new name and name checks.

#include "fileops/file_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mofu;

namespace {

TEST(FileRules, DestinationFolderEndsInOneSlash) {
    EXPECT_EQ(destinationFolder("/"), "/");
    EXPECT_EQ(destinationFolder("/home/pics"), "/home/pics/");
    EXPECT_EQ(destinationFolder("/home/pics/"), "/home/pics/");
}

TEST(FileRules, CopyMoveOnlyIntoAnotherFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(base).mkpath("pics/sub"));
    ASSERT_TRUE(QDir(base).mkpath("Pics2"));
    ASSERT_TRUE(QFile::link(base + "/pics", base + "/link"));

    struct Case {
        QString destination;
        QString folderPath;
        bool allowed;
    };
    const Case cases[] = {
        {base + "/pics/", base + "/pics/", false},
        {base + "/pics", base + "/pics/", false},          // without the trailing slash
        {base + "/link/", base + "/pics/", false},         // the same folder through a link
        {base + "/pics/sub/../", base + "/pics/", false},  // the same folder through ".."
        {base + "/pics/sub/", base + "/pics/", true},
        {base + "/Pics2/", base + "/pics/", true},
        {"/", base + "/pics/", true},
        {"/", "/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copyMoveAllowed(c.destination, c.folderPath), c.allowed)
            << c.destination.toStdString() << " vs " << c.folderPath.toStdString();
}

TEST(FileRules, RenameExtension) {
    const std::pair<QString, QString> cases[] = {
        {"IMG.jpg", "jpg"}, {"IMG.jpeg", "jpeg"}, {"a.b.GIF", "GIF"},
        {"x.gz", "gz"},     {"README", ""},       {".bashrc", ""},
        {"IMG.", ""},       {".a.png", "png"},    {"a", ""},
    };
    for (const auto& [name, extension] : cases)
        EXPECT_EQ(renameExtension(name), extension) << name.toStdString();
}

TEST(FileRules, RenamedName) {
    struct Case {
        QString answer;
        QString extension;
        QString newName;
    };
    const Case cases[] = {
        {"photo", "jpg", "photo.jpg"},
        {"photo.JPG", "jpg", "photo.JPG"},  // typed with its extension, in any case
        {"abc", "jpg", "abc.jpg"},          // three characters or fewer always get one
        {"jpg", "jpg", "jpg.jpg"},
        {"x.jpg", "jpeg", "x.jpg.jpeg"},  // only the last three characters count
        {"x.jpeg", "jpeg", "x.jpeg"},
        {"photojpg", "jpg", "photojpg"},  // as typed, without a dot
        {"foo.gz", "gz", "foo.gz"},       // a short extension is compared whole
        {"foo", "gz", "foo.gz"},
        {"notes", "", "notes"},  // a name without an extension gets none
    };
    for (const Case& c : cases)
        EXPECT_EQ(renamedName(c.answer, c.extension), c.newName)
            << c.answer.toStdString() << " + " << c.extension.toStdString();
}

TEST(FileRules, ForbiddenNameCharacters) {
    for (const char* bad :
         {"a\\b", "a/b", "a:b", "a,b", "a;b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
        EXPECT_TRUE(hasForbiddenNameCharacter(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(hasForbiddenNameCharacter(QString("a") + QChar(0) + "b"));
    for (const char* good : {"photo", "写真 2.jpg", "a-b_c (1)", "", ".hidden"})
        EXPECT_FALSE(hasForbiddenNameCharacter(QString::fromUtf8(good))) << good;
}

TEST(FileRules, UsableFileNames) {
    EXPECT_TRUE(isUsableFileName("photo.jpg"));
    EXPECT_TRUE(isUsableFileName("..jpg"));
    EXPECT_TRUE(isUsableFileName(QString(255, u'a')));
    EXPECT_FALSE(isUsableFileName(QString(256, u'a')));
    EXPECT_FALSE(isUsableFileName(QString(86, u'写')));  // 258 bytes in UTF-8
    EXPECT_FALSE(isUsableFileName("."));
    EXPECT_FALSE(isUsableFileName(".."));
    EXPECT_FALSE(isUsableFileName(""));
}

}  // namespace
