// Picture export on the whole program: conversion to BMP after the mascot's question, the
// wallpaper in the program's folder, and the three clipboard buttons.

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QtTest>

#include "app_fixture.h"
#include "platform/files.h"
#include "speech/questions.h"
#include "speech_log.h"
#include "test_pictures.h"
#include "viewer/decoder.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Spoken when Command7 meets a file that is already a bitmap. In that case no question opens and
// no file is written.
const QString kAlreadyBmp =
    QStringLiteral("*07…このファイルは、*Reはじめっからビットマップイメージだよ…。");
// The question Command7 speaks before converting a picture that is not a bitmap. Answer 0 converts
// and answer 1 cancels.
const QString kAskConvert = QStringLiteral("*10この画像を、*Re*01ＢＭＰファイルに変換するのね？");
// Spoken by Command11 when the clipboard holds no picture it can save.
const QString kNoBitmap =
    QStringLiteral("*06クリップボードのファイルは、正しいビットマップファイルじゃないみたい。");

// A picture with a transparent right half, so that "as shown" (on white) can be told apart.
QByteArray halfTransparentIcon() {
    // Columns 3 to 5 of the six are cleared and columns 0 to 2 stay green. Encoding the image as
    // an icon lets the transparency reach the program through a file.
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 3; x < 6; ++x)
            image.setPixelColor(x, y, Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The test stops here when the icon writer is unavailable, instead of running on with empty
    // bytes.
    if (!image.save(&buffer, "ICO")) failRunningTest("cannot encode an icon");
    return bytes;
}

// Starts the program in "pics" holding `files`; returns the folder.
QString startIn(AppFixture& f, const QList<std::pair<QString, QByteArray>>& files) {
    f.writeDefaultSettings();
    const QString folder = f.makeFolder("pics");
    for (const auto& [name, bytes] : files)
        f.writeFile("pics/" + name, bytes);
    f.start(folder);
    return folder;
}

// Returns -1 when the list has no entry with that name. It is used both to find entries to show
// and to prove that a newly written file was listed after a re-read.
int indexOf(AppFixture& f, const QString& name) {
    auto* list = f.find<FileList>("File1");
    for (int i = 0; i < list->count(); ++i)
        if (list->entry(i) == name) return i;
    return -1;
}

// Shows the entry `name` as a click on it would.
void show(AppFixture& f, const QString& name) {
    // A missing entry fails the test at once, instead of clicking an index of -1.
    const int index = indexOf(f, name);
    if (index < 0) failRunningTest("no entry " + name);
    clickEntry(f.find<FileList>("File1"), index);
}

void click(AppFixture& f, const QString& button) {
    f.find<QAbstractButton>(button)->click();
}

// isVisibleTo(&form) asks whether the first answer label would be visible whenever the form is.
// The check does not depend on whether the form window itself is on screen.
bool questionOpen(AppFixture& f) {
    return f.find<QWidget>(arrayName("Label2", 0))->isVisibleTo(&f.form());
}

// Decodes with the program's own decoder and converts to RGB32, so comparisons ignore alpha and
// differences in pixel format.
QImage decoded(const QString& path) {
    return decodePicture(path).image.convertToFormat(QImage::Format_RGB32);
}

// The reference for "as shown": the icon is painted over white, so its transparent half becomes
// white. Both the wallpaper and the clipboard copy must match this, not the raw icon pixels.
QImage onWhite(const QByteArray& icon) {
    QImage shown = QImage::fromData(icon).convertToFormat(QImage::Format_ARGB32);
    QImage result(shown.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter(&result).drawImage(0, 0, shown);
    return result;
}

}  // namespace

class ExportTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test. Clearing the clipboard stops a picture left by an earlier test from
    // satisfying Command11 or a clipboard check.
    void init() { QGuiApplication::clipboard()->clear(); }

    void convertOfABitmapAsksNothing() {
        // The three spellings show that the bitmap test ignores case. Each uses a fresh fixture,
        // and a file count of 1 proves nothing was written.
        for (const QString name : {"photo.bmp", "PHOTO.BMP", "photo.Bmp"}) {
            AppFixture f;
            const QString folder = startIn(f, {{name, pictureBytes(QSize(4, 4), Qt::red)}});
            show(f, name);
            click(f, "Command7");
            QCOMPARE(f.spoken(), kAlreadyBmp);
            QVERIFY(!questionOpen(f));
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        }
    }

    // Every legal name converts: the temporary file beside the target has a short name of its
    // own, and a candidate that would be too long is shortened before its ".BMP".
    void convertOfTheLongestNames() {
        for (const int length : {245, 251}) {
            // The name has exactly `length` characters: `length` − 4 letters plus ".jpg".
            const QString name = QString(length - 4, u'n') + ".jpg";
            AppFixture f;
            const QString folder = startIn(f, {{name, pictureBytes(QSize(5, 3), Qt::blue, "JPG")}});
            // Worked numbers for 251: "(0)" + name + ".BMP" would be 258 characters, so the "jpg"
            // is dropped. That gives 3 + 247 + 5 = 255. For 245 the prefixed name is 252
            // characters and fits unchanged.
            const QStringList expected = {name + ".BMP",  // 249 bytes, or 255
                                          length == 245
                                              ? "(0)" + name + ".BMP"
                                              : "(0)" + QString(length - 4, u'n') + "..BMP"};
            for (const QString& target : expected) {
                show(f, name);
                click(f, "Command7");
                // The answer goes straight through questions() rather than through a label click.
                f.app().questions().answer(0);
                QVERIFY(!f.services.process->exited());
                QVERIFY2(QFile::exists(folder + target), qPrintable(target));
            }
            // Hidden files are counted as well, so a temporary file left beside the target would
            // raise the count above the original and its two bitmaps.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
        }
    }

    void convertTwiceCountsUpAndNoWritesNothing() {
        AppFixture f;
        const QString folder =
            startIn(f, {{"photo.jpg", pictureBytes(QSize(5, 3), Qt::blue, "JPG")}});
        show(f, "photo.jpg");

        click(f, "Command7");
        QCOMPARE(f.spoken(), kAskConvert);
        QVERIFY(questionOpen(f));
        // Answer 1 cancels: a line is spoken and the folder still holds only the original.
        f.app().questions().answer(1);
        QCOMPARE(f.spoken(), QString("*01画像の変換はキャンセルされたよ。"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"photo.jpg"});

        // The picture on show is captured once, and every converted bitmap must decode to exactly
        // these pixels.
        const QImage shown =
            f.find<PictureBox>("Picture1")->picture().convertToFormat(QImage::Format_RGB32);
        // The first target appends ".BMP" to the full name. Each later target takes the next "(n)"
        // prefix because the earlier ones now exist.
        const QStringList expected = {"photo.jpg.BMP", "(0)photo.jpg.BMP", "(1)photo.jpg.BMP"};
        for (const QString& target : expected) {
            show(f, "photo.jpg");
            click(f, "Command7");
            f.app().questions().answer(0);
            QVERIFY(!questionOpen(f));
            // The confirmation line names the target that was actually written.
            QCOMPARE(f.spoken(), "*10この画像は、" + target +
                                     "*Re*01…って名前で、ビットマップに変換されたよ。");
            QCOMPARE(decoded(folder + target), shown);
            QVERIFY(indexOf(f, target) >= 0);  // the list was re-read
        }
    }

    void wallpaperIsWrittenAsShownAndHandedToTheDesktop() {
        // Each case holds the button, whether the desktop call must be tiled, the question spoken,
        // and the line spoken when done. Command13 centres the wallpaper and Command12 tiles it.
        struct Case {
            const char* button;
            bool tiled;
            QString question;
            QString done;
        };
        const Case cases[] = {
            {"Command13", false, "*10この画像を壁紙の中央に表示するのね。",
             "*10face.icoを、*Re*01壁紙の中央に設定したよ。*16"},
            {"Command12", true, "*10この画像を並べて壁紙にするよ。",
             "*10face.icoを、*Re*01壁紙を並べて設定したよ。*16"},
        };
        for (const Case& c : cases) {
            AppFixture f;
            const QByteArray icon = halfTransparentIcon();
            startIn(f, {{"face.ico", icon}});
            show(f, "face.ico");
            click(f, c.button);
            QCOMPARE(f.spoken(), c.question);
            QVERIFY(questionOpen(f));
            f.app().questions().answer(0);

            QCOMPARE(f.spoken(), c.done);
            QVERIFY(!questionOpen(f));
            // The wallpaper always goes to Mofu.bmp in the program's folder, whatever folder the
            // picture came from. It is written flattened on white.
            const QString wallpaper = f.appFolder() + "Mofu.bmp";
            QCOMPARE(decoded(wallpaper), onWhite(icon));
            // The fake wallpaper service records each hand-over, and exactly one is expected, with
            // the written path and the tiled flag of the case.
            const QList<WallpaperCall>& calls = f.services.wallpaper->calls();
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls[0].imagePath, wallpaper);
            QCOMPARE(calls[0].tiled, c.tiled);
        }
    }

    void readOnlyWallpaperFileStopsBeforeTheDesktop() {
        AppFixture f;
        startIn(f, {{"a.ico", halfTransparentIcon()}});
        const QByteArray old = pictureBytes(QSize(2, 2), Qt::yellow);
        f.writeFile("Mofu.bmp", old);
        // An older Mofu.bmp is made read-only, so the wallpaper save must fail before any
        // hand-over.
        QVERIFY(files::setAttributes(f.path("Mofu.bmp"), files::AttrReadOnly).ok());
        show(f, "a.ico");
        // The log collects every line spoken from here on, so the line spoken after the answer can
        // be read back.
        SpeechLog log(f.app());

        click(f, "Command12");
        f.app().questions().answer(0);

        QCOMPARE(log.lines().last(),
                 QString("*03…『 Mofu.bmp 』が、読み取り専用になってるよ。*Re*07これじゃ壁紙を設"
                         "定できないね…。"));
        QVERIFY(f.services.wallpaper->calls().isEmpty());
        QVERIFY(!questionOpen(f));
        QVERIFY(f.find<QWidget>("Command7")->isEnabled());  // unlocked by the failure itself
        QFile file(f.path("Mofu.bmp"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The read-only file keeps its old picture.
        QCOMPARE(file.readAll(), old);
    }

    void nothingOnShowIsNothingToExport() {
        AppFixture f;
        const QString folder = startIn(f, {{"bad.jpg", brokenBytes(64)}});
        show(f, "bad.jpg");  // a broken file empties the picture
        // Any answered question enables every button again, picture or not.
        click(f, "Command6");
        // Answer 1 declines the question that Command6 opened, which only serves to unlock the
        // buttons.
        f.app().questions().answer(1);
        // The convert, centre, tile and clipboard-copy buttons are each enabled, yet each only
        // speaks the no-picture line and opens no question.
        for (const char* button : {"Command7", "Command13", "Command12", "Command2"}) {
            QVERIFY(f.find<QWidget>(button)->isEnabled());
            click(f, button);
            QCOMPARE(f.spoken(), QString("*03いまは画像が表示されていないよ…。"));
            QVERIFY(!questionOpen(f));
        }
        // Nothing was written into the folder, and no Mofu.bmp was made in the program's folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"bad.jpg"});
        QVERIFY(!QFile::exists(f.path("Mofu.bmp")));
    }

    void clipboardButtons() {
        AppFixture f;
        const QByteArray icon = halfTransparentIcon();
        const QString folder = startIn(f, {{"a b.ico", icon}});
        show(f, "a b.ico");
        QClipboard* clipboard = QGuiApplication::clipboard();

        // Command2 copies the picture as shown, that is flattened on white, not with its
        // transparency.
        click(f, "Command2");
        QCOMPARE(f.spoken(), QString("*01この画像をクリップボードにコピーしたよ。*16"));
        QCOMPARE(clipboard->image().convertToFormat(QImage::Format_RGB32), onWhite(icon));

        // Command15 copies the full path as plain text, space included and unquoted.
        click(f, "Command15");
        QCOMPARE(clipboard->text(), folder + "a b.ico");
        QCOMPARE(f.spoken(), QString("*01a b.icoのパスを*Reクリップボードにコピーしたよ。"));
    }

    void clipboardTextIsNoPicture() {
        AppFixture f;
        const QString folder = startIn(f, {});
        QGuiApplication::clipboard()->setText("just words");
        click(f, "Command11");
        QCOMPARE(f.spoken(), kNoBitmap);
        // Plain text on the clipboard writes no file.
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    void clipboardPictureSavedUnderTheNextFreeNumber() {
        AppFixture f;
        const QString folder = startIn(f, {{"z.bmp", pictureBytes(QSize(3, 3), Qt::red)}});
        // z.bmp is present so the folder is not empty. The clipboard picture has its own size of 7
        // × 5, so the picture on show can be told apart from z.bmp.
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(QColor(10, 200, 30));
        QGuiApplication::clipboard()->setImage(picture);

        // Numbering starts at 1 and the second save moves to 2 because Clipboard(1).BMP now
        // exists. Each save selects the new file alone and shows it.
        for (const QString name : {"Clipboard(1).BMP", "Clipboard(2).BMP"}) {
            click(f, "Command11");
            QCOMPARE(decoded(folder + name), picture);
            auto* list = f.find<FileList>("File1");
            QCOMPARE(list->selectedEntries(), QStringList{name});
            QCOMPARE(f.find<PictureBox>("Picture1")->picture().size(), picture.size());
            QCOMPARE(f.spoken(), "*01クリップボードの画像を、*Re" + name +
                                     " というファイル名で保存したよ。*16");
        }
    }
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
