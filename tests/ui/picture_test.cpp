// Loading the focused file: the viewport, the overview, the names and sizes shown, the
// announcement, broken and vanished files, and clearing when the list moves to another folder.

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "app_fixture.h"
#include "png_writer.h"
#include "reader_host/reader_host.h"
#include "reader_host/unavailable_line.h"
#include "speech_log.h"
#include "test_pictures.h"
#include "viewer/decoder.h"
#include "viewer/inspector.h"
#include "viewer/row_decode.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/form1.h"

using namespace mofu;

// AddressSanitizer keeps freed memory for a while to catch late uses of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kQuarantinedFrees = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kQuarantinedFrees = true;
#else
constexpr bool kQuarantinedFrees = false;
#endif
#else
constexpr bool kQuarantinedFrees = false;
#endif

namespace {

const QString kBrokenLine = QStringLiteral(
    "*03この画像は壊れてるみたい。*Reコピー、移動、削除、名前の変更しかできないよ。");
const QString kVanishedLine = QStringLiteral(
    "*03ファイルの読み込みに失敗したよ…。*Re別のアプリケーションで削除されたのかな？");

QString loadedLine(const QString& shownName) {
    return "*10" + shownName + "*Reっていうファイルを読み込んだよ。*01";
}

// Starts the program in folder "pics", which holds `files` (name → bytes), listing PNG as well.
QString startWithFiles(AppFixture& f, const QList<QPair<QString, QByteArray>>& files) {
    f.writeDefaultSettings();
    const QString folder = f.makeFolder("pics");
    for (const auto& [name, bytes] : files)
        f.writeFile("pics/" + name, bytes);
    f.start(folder);
    f.find<FileList>("File1")->setPattern("*.BMP;*.PNG;*.JPG");
    return folder;
}

int indexOf(FileList* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i)
        if (list->entry(i) == name) return i;
    failRunningTest("no entry " + name);
    return -1;
}

QString text(AppFixture& f, const char* label) {
    return f.find<QLabel>(label)->text();
}

bool enabled(AppFixture& f, const char* control) {
    return f.find(control)->isEnabled();
}

// The resident memory of the process, in KiB.
qint64 residentKib() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace

class PictureTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAndShows_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("lossless");
        QTest::newRow("bmp") << "shot.bmp"
                             << "BMP" << true;
        QTest::newRow("png") << "shot.png"
                             << "PNG" << true;
        QTest::newRow("jpeg") << "shot.jpg"
                              << "JPG" << false;
    }

    void loadsAndShows() {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(bool, lossless);
        const QColor color(20, 120, 220);
        AppFixture f;
        const QString folder = startWithFiles(
            f, {{name, pictureBytes(QSize(37, 23), color, format.toLatin1().constData())}});
        auto* picture = f.find<PictureBox>("Picture1");
        picture->move(-15, -9);  // as a drag would leave it

        clickEntry(f.find<FileList>("File1"), 0);
        QCOMPARE(picture->pos(), QPoint(0, 0));
        QCOMPARE(picture->size(), QSize(37, 23));
        QCOMPARE(picture->picture().size(), QSize(37, 23));
        const QColor shown = picture->picture().pixelColor(18, 11);
        if (lossless)
            QCOMPARE(shown, color);
        else
            QVERIFY(qAbs(shown.red() - color.red()) + qAbs(shown.blue() - color.blue()) < 24);
        QCOMPARE(f.find<ImageBox>("Image1")->picture().size(), QSize(37, 23));
        QCOMPARE(text(f, "Label7"), name);
        QCOMPARE(f.find("Picture5")->toolTip(), name);
        QCOMPARE(text(f, "Label4"), QString("37*23"));
        QCOMPARE(text(f, "Label5"), QString("---,---,---"));
        const qint64 bytes = QFileInfo(folder + name).size();
        QVERIFY(bytes < 1000 * 1024);  // no thousands separator below
        QCOMPARE(text(f, "Label3"), QString::number(bytes / 1024.0, 'f', 1) + "KB");
        QCOMPARE(text(f, "Label11"), QString("1"));
        QCOMPARE(f.spoken(), loadedLine(name));
        QVERIFY(f.form().state().fileChosen);
        QCOMPARE(f.form().state().currentFile, name);
        for (const char* button : {"Command2", "Command3", "Command4", "Command6", "Command7",
                                   "Command9", "Command12", "Command13", "Command15"})
            QVERIFY2(enabled(f, button), button);
        QVERIFY(!QApplication::overrideCursor());
    }

    void announcesNamesUpToFiftyCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const QString fifty = QString(46, 'n') + ".bmp";
        const QString fiftyOne = QString(47, 'n') + ".bmp";
        QTest::newRow("50") << fifty << fifty;
        QTest::newRow("51") << fiftyOne << fiftyOne.left(50) + "...";
        const QString wide = QString(47, QChar(0x753B)) + ".bmp";  // 51 characters, 3 bytes each
        QTest::newRow("51 kanji") << wide << wide.left(50) + "...";
    }

    void announcesNamesUpToFiftyCharacters() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        AppFixture f;
        startWithFiles(f, {{name, pictureBytes(QSize(4, 4), Qt::green)}});
        clickEntry(f.find<FileList>("File1"), 0);
        QCOMPARE(f.spoken(), loadedLine(shown));
        QCOMPARE(text(f, "Label7"), name);  // the label keeps the whole name
    }

    void oneLoadGoesUnannouncedAfterSayLoadedIsOff() {
        AppFixture f;
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(4, 4), Qt::green)},
                           {"b.bmp", pictureBytes(QSize(5, 5), Qt::green)}});
        auto* list = f.find<FileList>("File1");
        SpeechLog said(f.app());
        f.form().state().sayLoaded = false;  // as a rename or an answered question leaves it

        clickEntry(list, 0);
        QCOMPARE(said.lines(), QStringList{});
        QCOMPARE(text(f, "Label7"), QString("a.bmp"));
        QVERIFY(f.form().state().sayLoaded);
        clickEntry(list, 1);
        QCOMPARE(said.lines(), QStringList{loadedLine("b.bmp")});
    }

    void brokenFile_data() {
        QTest::addColumn<bool>("summing");
        QTest::newRow("single size") << false;
        QTest::newRow("summing mode") << true;
    }

    void brokenFile() {
        QFETCH(bool, summing);
        AppFixture f;
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(40, 30), Qt::green, "BMP", 10240)},
                           {"x.bmp", brokenBytes(2048)}});
        if (summing) setTag(f.find<QObject>("Check2"), "1");
        auto* list = f.find<FileList>("File1");
        auto* picture = f.find<PictureBox>("Picture1");
        clickEntry(list, indexOf(list, "a.bmp"));
        QCOMPARE(text(f, "Label3"), QString(summing ? "計 10.0KB" : "10.0KB"));
        f.form().state().sayLoaded = false;

        // Both selected, the broken one focused: its own size, not the selection's 12 KB.
        clickEntry(list, indexOf(list, "x.bmp"), Qt::ControlModifier);
        QCOMPARE(f.spoken(), kBrokenLine);
        QCOMPARE(text(f, "Label7"), QString("（　破損ファイル　）"));
        QCOMPARE(text(f, "Label4"), QString("****"));
        QCOMPARE(text(f, "Label3"), QString(summing ? "計 2.0KB" : "2.0KB"));
        QCOMPARE(text(f, "Label11"), QString("2"));
        QVERIFY(picture->picture().isNull());
        QCOMPARE(picture->geometry(), QRect(0, 0, 0, 0));
        QVERIFY(f.find<ImageBox>("Image1")->picture().isNull());
        for (const char* button : {"Command2", "Command7", "Command12", "Command13", "Command15"})
            QVERIFY2(!enabled(f, button), button);
        for (const char* button : {"Command3", "Command4", "Command6", "Command9"})
            QVERIFY2(enabled(f, button), button);
        QVERIFY(f.form().state().fileChosen);
        QVERIFY(!f.form().state().sayLoaded);  // a broken file is no load
        QVERIFY(!QApplication::overrideCursor());
    }

    void fileDeletedBeforeTheClick_data() {
        QTest::addColumn<bool>("summing");
        QTest::newRow("loading") << false;
        QTest::newRow("summing the selection") << true;
    }

    void fileDeletedBeforeTheClick() {
        QFETCH(bool, summing);
        AppFixture f;
        const QString folder = startWithFiles(f, {{"a.bmp", pictureBytes(QSize(4, 4), Qt::red)},
                                                  {"b.bmp", pictureBytes(QSize(5, 5), Qt::red)}});
        if (summing) setTag(f.find<QObject>("Check2"), "1");
        auto* list = f.find<FileList>("File1");
        QVERIFY(QFile::remove(folder + "b.bmp"));

        clickEntry(list, 1);
        QCOMPARE(f.spoken(), kVanishedLine);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->entry(0), QString("a.bmp"));
        QVERIFY(f.find<PictureBox>("Picture1")->picture().isNull());
        QCOMPARE(f.form().state().folderPath, folder);
        QVERIFY(!f.services.process->exited());
        QVERIFY(!QApplication::overrideCursor());

        clickEntry(list, 0);  // the list works on
        QCOMPARE(text(f, "Label7"), QString("a.bmp"));
    }

    // No helper for the formats it reads: each such file is broken, and モフ says why once.
    void noReaderHelper() {
        auto& host = reader_host::ReaderHost::shared();
        host.setProgram(QStringLiteral("/nonexistent/mofu-viewer"));
        AppFixture f;
        QImage tiff(9, 7, QImage::Format_RGB32);
        tiff.fill(Qt::green);
        QByteArray tiffBytes;
        {
            QBuffer buffer(&tiffBytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(tiff.save(&buffer, "TIFF"));
        }
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(4, 4), Qt::red)},
                           {"b.tif", tiffBytes},
                           {"c.tif", tiffBytes}});
        f.find<FileList>("File1")->setPattern("*.BMP;*.TIF");
        SpeechLog log(f.app());
        auto* list = f.find<FileList>("File1");
        clickEntry(list, indexOf(list, "b.tif"));
        QTRY_COMPARE(log.lines(), (QStringList{kBrokenLine, reader_host::unavailableLine()}));
        QCOMPARE(text(f, "Label7"), QString("（　破損ファイル　）"));
        clickEntry(list, indexOf(list, "c.tif"));
        QCoreApplication::processEvents();  // where a second notice would be queued
        QCOMPARE(log.lines().mid(2), QStringList{kBrokenLine});
        clickEntry(list, indexOf(list, "a.bmp"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(f.find<PictureBox>("Picture1")->picture().size(), QSize(4, 4));
        host.setProgram(QStringLiteral(MOFU_VIEWER_PATH));
    }

    void anotherFolderClearsThePicture_data() {
        QTest::addColumn<bool>("summing");
        QTest::addColumn<QString>("emptySize");
        QTest::newRow("single size") << false << "--KB";
        QTest::newRow("summing mode") << true << "計 --KB";
    }

    // A large photograph is shown from its first rows and finished on a worker: the labels are
    // right at once, the rows on show are the picture's own, and once the last row is in, the
    // picture and the overview are those a whole decode gives.
    void largeJpegIsFinishedAsTheWholeDecode() {
        AppFixture f;
        const QString folder =
            startWithFiles(f, {{"photo.jpg", noisyJpegBytes(QSize(1000, 3000))}});
        auto* picture = f.find<PictureBox>("Picture1");
        auto* overview = f.find<ImageBox>("Image1");
        const DecodedPicture whole = decodePicture(folder + "photo.jpg");
        QCOMPARE(whole.error, 0);
        clickEntry(f.find<FileList>("File1"), 0);
        // Rows uncovered before they are decoded are painted once they are, never as the
        // buffer held them before.
        const QImage painted = picture->grab(QRect(0, 2900, 1000, 100)).toImage();
        for (int x = 0; x < 1000; x += 37)
            QCOMPARE(QColor(painted.pixel(x, 50)), QColor(whole.image.pixel(x, 2950)));
        QCOMPARE(picture->size(), QSize(1000, 3000));
        QCOMPARE(text(f, "Label4"), QString("1000*3000"));
        QCOMPARE(f.spoken(), loadedLine("photo.jpg"));
        const int shownRows = qMin(3000, f.find<QWidget>("Picture5")->height());
        for (int y = 0; y < shownRows; y += 7)
            QCOMPARE(picture->picture().pixel(y % 1000, y), whole.image.pixel(y % 1000, y));

        QTRY_VERIFY_WITH_TIMEOUT(!overview->picture().isNull(), 20000);
        QCOMPARE(RowDecode::threadsAlive(), 0);
        QCOMPARE(picture->picture(), whole.image);
        QCOMPARE(overview->picture(), whole.image);
    }

    void previewIsReplacedByTheWholeDecode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        const QSize size(900, 1500);
        QTest::newRow("progressive JPEG") << "photo.jpg" << noisyJpegBytes(size, true) << size;
        QTest::newRow("interlaced PNG")
            << "photo.png" << pngBytesOf(noisyPicture(size), true) << size;
        // Wider than the viewport and not as high.
        const QSize wide(4000, 300);
        QTest::newRow("wide interlaced PNG")
            << "wide.png" << pngBytesOf(noisyPicture(wide), true) << wide;
    }

    // A progressive JPEG or an interlaced PNG is shown at once as a preview (its first scans,
    // its first pass), with its size and name; it is replaced by the picture a whole decode
    // gives, on the screen and in the overview, drawn only then; what the pointer reads of it
    // is read again from the final pixels.
    void previewIsReplacedByTheWholeDecode() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QString sizeText = QString("%1*%2").arg(size.width()).arg(size.height());
        AppFixture f;
        const QString folder = startWithFiles(f, {{name, bytes}});
        auto* picture = f.find<PictureBox>("Picture1");
        auto* overview = f.find<ImageBox>("Image1");
        const DecodedPicture whole = decodePicture(folder + name);
        QCOMPARE(whole.error, 0);
        clickEntry(f.find<FileList>("File1"), 0);
        QCOMPARE(picture->size(), size);
        QCOMPARE(text(f, "Label4"), sizeText);
        QCOMPARE(text(f, "Label7"), name);
        QCOMPARE(f.spoken(), loadedLine(name));
        QVERIFY(picture->picture() != whole.image);  // the preview
        QVERIFY(overview->picture().isNull());
        // The pointer over the preview reads the preview, as the screen shows it.
        const QPoint at(40, 30);
        const QString finalColour =
            colourText(shownPixel(whole.image, at, picture->background().rgb()));
        QTest::mouseMove(picture, at - QPoint(1, 1));  // a move, whatever the last test left
        QTest::mouseMove(picture, at);
        QTRY_VERIFY(!text(f, "Label5").isEmpty() && text(f, "Label4") != sizeText);

        QTRY_VERIFY_WITH_TIMEOUT(!overview->picture().isNull(), 20000);
        QCOMPARE(RowDecode::threadsAlive(), 0);
        QCOMPARE(picture->picture(), whole.image);
        QCOMPARE(overview->picture(), whole.image);
        const QImage painted = picture->grab(QRect(0, 0, 200, 200)).toImage();
        for (int y = 0; y < 200; y += 13)
            for (int x = 0; x < 200; x += 11)
                QCOMPARE(QColor(painted.pixel(x, y)), QColor(whole.image.pixel(x, y)));
        // The colour under the pointer is read again from the final picture, without a move.
        QCOMPARE(text(f, "Label5"), finalColour);
    }

    // A small picture is decoded in a moment: it is shown when done, with no preview first.
    void smallInterlacedPngIsShownWhole() {
        AppFixture f;
        const QString folder =
            startWithFiles(f, {{"small.png", pngBytesOf(noisyPicture(QSize(300, 200)), true)}});
        const DecodedPicture whole = decodePicture(folder + "small.png");
        clickEntry(f.find<FileList>("File1"), 0);
        QCOMPARE(f.find<PictureBox>("Picture1")->picture(), whole.image);
        QCOMPARE(f.find<ImageBox>("Image1")->picture(), whole.image);
        QCOMPARE(RowDecode::threadsAlive(), 0);
    }

    // Pictures left before their last row cost nothing more: stepping through fifty at
    // key-repeat speed leaves at most the worker of the one on show, and memory flat; so do
    // pictures left while their preview is shown, or a PNG's or a WebP's rows come.
    void steppingQuicklyLeavesNoWorkerBehind() {
        AppFixture f;
        const QSize size(1200, 2400);
        const QByteArray kinds[] = {
            noisyJpegBytes(size), noisyJpegBytes(size, true), pngBytesOf(noisyPicture(size), false),
            pngBytesOf(noisyPicture(size), true), webpBytesOf(noisyPicture(size), 80)};
        const char* endings[] = {"jpg", "jpg", "png", "png", "webp"};
        QList<QPair<QString, QByteArray>> files;
        for (int i = 0; i < 50; ++i)
            files.append(
                {QString("p%1.%2").arg(i, 2, 10, QChar('0')).arg(endings[i % 5]), kinds[i % 5]});
        startWithFiles(f, files);
        auto* list = f.find<FileList>("File1");
        list->setPattern("*.PNG;*.JPG;*.WEBP");
        pid_t helper = 0;
        clickEntry(list, 0);
        qint64 afterFew = 0;
        for (int i = 1; i < 50; ++i) {
            QTest::keyClick(list, Qt::Key_Down);
            QCoreApplication::processEvents();
            QVERIFY2(RowDecode::threadsAlive() <= 1, qPrintable(QString::number(i)));
            if (i == 5) {
                afterFew = residentKib();
                helper = reader_host::ReaderHost::shared().helperPid();  // it read p04.webp
            }
        }
        QCOMPARE(text(f, "Label7"), QString("p49.webp"));  // 49 = 4 (mod 5)
        // The WebPs left were stopped in the helper, which lives on.
        QVERIFY(helper != 0);
        QCOMPARE(reader_host::ReaderHost::shared().helperPid(), helper);
        // Fifty pictures held would be 400 MB; the one on show and the one left last are 17.
        // (AddressSanitizer keeps freed memory in quarantine: there the threads tell it.)
        if (!kQuarantinedFrees)
            QVERIFY2(residentKib() - afterFew < 40 * 1024,
                     qPrintable(QString::number(residentKib())));
        QTRY_VERIFY_WITH_TIMEOUT(!f.find<ImageBox>("Image1")->picture().isNull(), 20000);
        QCOMPARE(RowDecode::threadsAlive(), 0);
    }

    void anotherFolderClearsThePicture() {
        QFETCH(bool, summing);
        QFETCH(QString, emptySize);
        AppFixture f;
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(30, 20), Qt::red)}});
        if (summing) setTag(f.find<QObject>("Check2"), "1");
        const QString other = f.makeFolder("other");
        clickEntry(f.find<FileList>("File1"), 0);
        QCOMPARE(text(f, "Label7"), QString("a.bmp"));

        QVERIFY(f.find<FolderList>("Dir1")->setPath(other));
        auto* picture = f.find<PictureBox>("Picture1");
        QVERIFY(picture->picture().isNull());
        QCOMPARE(picture->geometry(), QRect(0, 0, 0, 0));
        QVERIFY(f.find<ImageBox>("Image1")->picture().isNull());
        QCOMPARE(text(f, "Label7"), QString());
        QCOMPARE(f.find("Picture5")->toolTip(), QString());
        QCOMPARE(text(f, "Label3"), emptySize);
        QCOMPARE(text(f, "Label11"), QString("0"));
        for (const char* button : {"Command2", "Command3", "Command4", "Command6", "Command7",
                                   "Command9", "Command12", "Command13", "Command15"})
            QVERIFY2(!enabled(f, button), button);
        // What the clearing leaves alone.
        QCOMPARE(f.form().state().currentFile, QString("a.bmp"));
        QVERIFY(f.form().state().fileChosen);
        QCOMPARE(text(f, "Label4"), QString("30*20"));
    }
};

QTEST_MAIN(PictureTest)
#include "picture_test.moc"
