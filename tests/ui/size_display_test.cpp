// The size label and the floppy gauge: the unit cycle by clicks, numbers and gauge, the painted
// gauge columns, the summing mode, and a file that went missing before a unit change.

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "app_fixture.h"
#include "speech_log.h"
#include "test_pictures.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

const QString kToKB = QStringLiteral("*01表示の単位をキロバイトに設定したよ。*16");
const QString kToMB = QStringLiteral("*01表示の単位をメガバイトに設定したよ。*16");
const QString kToB = QStringLiteral("*01表示の単位をバイトに設定したよ。*16");
const QString kMissing = QStringLiteral(
    "*04ファイルが見つからないよ…。*Re*03別のアプリケーションで、*Re削除しかりしていないかな？");

QString startWithFiles(AppFixture& f, const QList<QPair<QString, QByteArray>>& files) {
    f.writeDefaultSettings();
    const QString folder = f.makeFolder("pics");
    for (const auto& [name, bytes] : files)
        f.writeFile("pics/" + name, bytes);
    f.start(folder);
    return folder;
}

// A BMP file of exactly `bytes` bytes (0: an empty file, which no reader takes).
QByteArray fileOf(qint64 bytes) {
    return bytes == 0 ? QByteArray() : pictureBytes(QSize(8, 8), Qt::darkCyan, "BMP", bytes);
}

ClickLabel* sizeLabel(AppFixture& f) {
    return f.find<ClickLabel>("Label3");
}

void clickLabel(AppFixture& f, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(sizeLabel(f), button, modifiers, QPoint(5, 5));
}

}  // namespace

class SizeDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void unitCycle_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QStringList>("texts");  // after the load in B, then KB, MB, B
        QTest::newRow("0 bytes") << qint64(0) << QStringList{"0B", "0.0KB", "0.0MB", "B"};
        QTest::newRow("1,536 bytes")
            << qint64(1536) << QStringList{"1,536B", "1.5KB", "0.0MB", "1,536B"};
        QTest::newRow("1,234,567 bytes")
            << qint64(1234567) << QStringList{"1,234,567B", "1,205.6KB", "1.18MB", "1,234,567B"};
    }

    void unitCycle() {
        QFETCH(qint64, bytes);
        QFETCH(QStringList, texts);
        AppFixture f;
        startWithFiles(f, {{"f.bmp", fileOf(bytes)}});
        SpeechLog said(f.app());

        // No file yet: only the unit moves (KB → MB → B).
        QCOMPARE(sizeLabel(f)->text(), QString("--KB"));
        clickLabel(f);
        QCOMPARE(sizeLabel(f)->text(), QString("--MB"));
        clickLabel(f);
        QCOMPARE(sizeLabel(f)->text(), QString("--B"));
        QCOMPARE(tagOf(sizeLabel(f)), QString("B"));
        QCOMPARE(said.lines(), (QStringList{kToMB, kToB}));

        clickEntry(f.find<FileList>("File1"), 0);
        QCOMPARE(sizeLabel(f)->text(), texts[0]);
        said.clear();
        for (int i = 1; i < texts.size(); ++i) {
            clickLabel(f);
            QCOMPARE(sizeLabel(f)->text(), texts[i]);
        }
        QCOMPARE(said.lines(), (QStringList{kToKB, kToMB, kToB}));
        QVERIFY(!f.services.process->exited());
    }

    void emptyLabelChangesUnitWithoutReadingFiles() {
        AppFixture f;
        const QString folder = startWithFiles(f, {{"a.bmp", fileOf(2048)}});
        clickEntry(f.find<FileList>("File1"), 0);
        QCOMPARE(sizeLabel(f)->text(), QString("2.0KB"));
        // The file on show is gone and the list is elsewhere: reading anything would fail.
        QVERIFY(QFile::remove(folder + "a.bmp"));
        QVERIFY(f.find<FolderList>("Dir1")->setPath(f.makeFolder("empty")));
        QCOMPARE(sizeLabel(f)->text(), QString("--KB"));

        clickLabel(f);
        QCOMPARE(sizeLabel(f)->text(), QString("--MB"));
        QCOMPARE(f.spoken(), kToMB);
    }

    void ctrlClickShowsTheGaugeAndAClickOnItTheNumbers() {
        AppFixture f;
        startWithFiles(f, {{"a.bmp", fileOf(2048)}});
        clickEntry(f.find<FileList>("File1"), 0);
        auto* gauge = f.find<PictureBox>("Picture6");
        QVERIFY(sizeLabel(f)->isVisible());

        clickLabel(f, Qt::ControlModifier);
        QVERIFY(sizeLabel(f)->isHidden());
        QCOMPARE(tagOf(sizeLabel(f)), QString("KB"));  // no unit change
        QCOMPARE(f.spoken(),
                 QString("*01ファイルサイズを*Reフロッピーディスクサイズによって表示するよ。*16"));

        QTest::mouseClick(gauge, Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(sizeLabel(f)->isHidden());
        QCOMPARE(f.spoken(),
                 QString("*01画像のファイルサイズを*Reフロッピーディスクのサイズによって"
                         "表示するよ。*Re最高５枚分まで表示できるんだ。"));

        QTest::mouseClick(gauge, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(sizeLabel(f)->isVisible());
        QCOMPARE(f.spoken(), QString("*01ファイルサイズを数字によって表示するよ。"));
        QCOMPARE(sizeLabel(f)->text(), QString("2.0KB"));

        // Ctrl with Shift is no gauge switch: the unit changes.
        clickLabel(f, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(sizeLabel(f)->isVisible());
        QCOMPARE(f.spoken(), kToMB);
    }

    void gaugeColumns_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("columns");
        QTest::newRow("0 bytes (broken file)") << qint64(0) << 1;
        QTest::newRow("1.44 MB disk") << qint64(1457664) << 18;
        QTest::newRow("7,500,000 bytes") << qint64(7500000) << 91;
    }

    void gaugeColumns() {
        QFETCH(qint64, bytes);
        QFETCH(int, columns);
        AppFixture f;
        startWithFiles(f, {{"big.bmp", fileOf(9000000)}, {"f.bmp", fileOf(bytes)}});
        auto* list = f.find<FileList>("File1");
        const auto* box = f.find<PictureBox>("Picture6");
        // A background that no gauge pixel has shows where nothing was painted.
        const QColor unpainted(255, 0, 255);
        f.find<PictureBox>("Picture6")->setBackground(unpainted);
        clickEntry(list, 0);  // a full gauge first: every load starts from an empty one
        clickEntry(list, 1);

        const QImage gauge = QImage(":/assets/gauge.png").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(gauge.size(), QSize(99, 19));
        const QImage canvas = box->canvas().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(box->size(), QSize(91, 21));
        QVERIFY(canvas.width() >= 91 && canvas.height() >= 19);
        for (int x = 0; x < 91; ++x) {
            for (int y = 0; y < gauge.height(); ++y) {
                const QRgb expected = x < columns ? gauge.pixel(x, y) : unpainted.rgb();
                if (canvas.pixel(x, y) != expected)
                    QFAIL(qPrintable(QString("pixel (%1, %2) is %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(canvas.pixel(x, y), 0, 16)
                                         .arg(expected, 0, 16)));
            }
        }
    }

    void summingMode() {
        AppFixture f;
        startWithFiles(f,
                       {{"a.bmp", fileOf(1000)}, {"b.bmp", fileOf(2000)}, {"c.bmp", fileOf(3000)}});
        setTag(f.find<QObject>("Check2"), "1");
        setTag(sizeLabel(f), "B");
        auto* list = f.find<FileList>("File1");

        // A load shows the selected files together.
        clickEntry(list, 0);
        QCOMPARE(sizeLabel(f)->text(), QString("計 1,000B"));
        clickEntry(list, 1, Qt::ControlModifier);
        QCOMPARE(sizeLabel(f)->text(), QString("計 3,000B"));

        // A unit change adds up the whole list, c.bmp too.
        const QStringList cycle{"計 5.9KB", "計 0.01MB", "計 6,000B"};
        for (const QString& expected : cycle) {
            clickLabel(f);
            QCOMPARE(sizeLabel(f)->text(), expected);
        }

        // After a change of folder the label reads "計 --B", which is no "--": the new
        // folder's entries are added up.
        const QString other = f.makeFolder("other");
        f.writeFile("other/d.bmp", fileOf(4096));
        f.writeFile("other/e.bmp", fileOf(2048));
        QVERIFY(f.find<FolderList>("Dir1")->setPath(other));
        QCOMPARE(sizeLabel(f)->text(), QString("計 --B"));
        clickLabel(f);
        QCOMPARE(sizeLabel(f)->text(), QString("計 6.0KB"));
    }

    void missingFileDuringAUnitChange_data() {
        QTest::addColumn<bool>("summing");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file on show") << false << "a.bmp"
                                      << "2.0KB";
        QTest::newRow("unselected entry, summing") << true << "b.bmp"
                                                   << "計 2.0KB";
    }

    void missingFileDuringAUnitChange() {
        QFETCH(bool, summing);
        QFETCH(QString, removed);
        QFETCH(QString, shown);
        AppFixture f;
        const QString folder =
            startWithFiles(f, {{"a.bmp", fileOf(2048)}, {"b.bmp", fileOf(4096)}});
        if (summing) setTag(f.find<QObject>("Check2"), "1");
        auto* list = f.find<FileList>("File1");
        clickEntry(list, 0);
        QCOMPARE(sizeLabel(f)->text(), shown);
        QVERIFY(QFile::remove(folder + removed));

        clickLabel(f);
        QCOMPARE(f.spoken(), kMissing);
        QCOMPARE(sizeLabel(f)->text(), shown);
        QCOMPARE(tagOf(sizeLabel(f)), QString("MB"));  // the unit has changed all the same
        QCOMPARE(list->count(), 1);                    // the list was read again
        QVERIFY(!list->entry(0).isEmpty() && list->entry(0) != removed);
        QVERIFY(!f.services.process->exited());
    }
};

QTEST_MAIN(SizeDisplayTest)
#include "size_display_test.moc"
