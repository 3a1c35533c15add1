// Where the program keeps its settings: beside a portable copy, in the user's config folder for
// an installed one.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/app_folder.h"

namespace mofu {
namespace {

class AppFolderTest : public ::testing::Test {
protected:
    QString make(const QString& name) {
        const QString path = dir_.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    QString config() const { return dir_.filePath(QStringLiteral("config/mofu-viewer")); }

    QTemporaryDir dir_;
};

TEST_F(AppFolderTest, InstallBinFolderUsesTheConfigFolderAndCreatesIt) {
    const QString bin = make("usr/bin");
    const QString folder = resolveAppFolder(bin, {bin}, config());
    EXPECT_EQ(folder, config() + "/");
    EXPECT_TRUE(QFileInfo(config()).isDir());
    EXPECT_TRUE(QDir(bin).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(AppFolderTest, InstallBinFolderReachedThroughALinkIsStillInstalled) {
    const QString bin = make("usr/bin");
    ASSERT_TRUE(QFile::link(bin, dir_.filePath("bin")));
    EXPECT_EQ(resolveAppFolder(dir_.filePath("bin"), {bin}, config()), config() + "/");
    EXPECT_EQ(resolveAppFolder(bin + "/", {dir_.filePath("bin")}, config()), config() + "/");
}

TEST_F(AppFolderTest, SettingsFileBesideTheExecutableMeansPortableEvenInTheBinFolder) {
    const QString bin = make("usr/bin");
    QFile ini(bin + "/Mofu.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    EXPECT_EQ(resolveAppFolder(bin, {bin}, config()), bin + "/");
    EXPECT_FALSE(QFileInfo::exists(config()));
}

TEST_F(AppFolderTest, WritableFolderElsewhereIsAPortableCopy) {
    const QString copy = make("stick/viewer");
    EXPECT_EQ(resolveAppFolder(copy, {make("usr/bin")}, config()), copy + "/");
    EXPECT_FALSE(QFileInfo::exists(config()));
}

TEST_F(AppFolderTest, DefaultsNeverPickTheSystemBinFolder) {
    // Run as root, /usr/bin is writable: it must still count as installed.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("xdg")));
    EXPECT_EQ(resolveAppFolder(QStringLiteral("/usr/bin")), dir_.filePath("xdg/mofu-viewer/"));
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(AppFolderTest, StartFolderWithNothingToOpen) {
    const QString bin = make("usr/bin");
    const QString copy = make("stick/viewer");
    const QString home = make("home");
    const QString pictures = make("home/Pictures");
    // A portable copy starts in its own folder; an installed program in the pictures folder,
    // else at home, never in its settings folder.
    EXPECT_EQ(startFolderFor(copy + "/", copy, pictures, home), copy + "/");
    const QString installed = resolveAppFolder(bin, {bin}, config());
    EXPECT_EQ(startFolderFor(installed, bin, pictures, home), pictures + "/");
    EXPECT_EQ(startFolderFor(installed, bin, home + "/Bilder", home), home + "/");
    EXPECT_EQ(startFolderFor(installed, bin, QString(), home), home + "/");
}

}  // namespace
}  // namespace mofu
