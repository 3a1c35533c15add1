// The start of the program: first-run welcome, the settings' repair report, the greeting by
// hour and by name, the command line, and the mascot typing her first line.

#include <QLineEdit>
#include <QtTest>

#include <sys/stat.h>

#include "app_fixture.h"
#include "speech/speech_view.h"
#include "test_pictures.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstRunWelcomesWithoutReport() {
        AppFixture f;
        f.start();
        const QList<DialogCall> boxes = f.services.dialogs->messages();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].title, QString("ようこそ"));
        QCOMPARE(
            boxes[0].text,
            QString(
                "モフちゃんの画像ビューアーを\r\nダウンロードして下さってありがとうございます。"));
        QCOMPARE(boxes[0].icon, MsgIcon::Information);
        QCOMPARE(boxes[1].title, QString("注意"));
        QCOMPARE(boxes[1].icon, MsgIcon::Warning);
        QCOMPARE(f.services.sounds->played(), (QStringList{"service-login", "dialog-warning"}));
        QVERIFY(!QFile::exists(f.path("Mofu.ini")));
        QVERIFY(f.form().state().loadDone);
    }

    void brokenSettingsAreReported() {
        AppFixture f;
        f.writeFile("Mofu.ini", "[Words Speed]\r\nSpeed=0\r\n");
        f.services.dialogs->expectMessage("設定情報ファイルの異常", MsgResult::Ok);
        f.start();
        const DialogCall report = f.services.dialogs->messages().value(0);
        QVERIFY(report.text.contains("[ 台詞スピード ] [ ペイントのパス ]\r\n"));
        QCOMPARE(f.app().speech().speed(), 3);
        QCOMPARE(f.find<QTimer>("Timer1")->interval(), 50);
    }

    // A FIFO in place of either file would block the start forever: both are absent.
    void settingsThatAreNoRegularFilesAreAbsent() {
        AppFixture f;
        for (const char* name : {"Mofu.ini", "Names.ini"})
            QCOMPARE(::mkfifo(QFile::encodeName(f.path(name)).constData(), 0644), 0);
        f.services.dialogs->expectMessage("ようこそ", MsgResult::Ok);
        f.services.dialogs->expectMessage("注意", MsgResult::Ok);
        f.start();
        QVERIFY(f.services.dialogs->allConsumed());
        QCOMPARE(f.services.dialogs->messages().size(), 2);  // no repair report
        QVERIFY(f.form().state().loadDone);
        // Greeted by the hour, as without a names file.
        QCOMPARE(f.spoken(), QString("*01おはよぉ～！*Re*05今日も一日頑張ろうねっ！*16"));
    }

    void leftoversOfAKilledSaveAreRemoved() {
        AppFixture f;
        f.writeDefaultSettings();
        f.writeFile(".Mofu.ini.0badf00d.tmp", "[Words Speed]\r\nSpe");
        f.writeFile(".Mofu.ini.mine.tmp", "not the program's");
        f.writeFile(".mofu-00c0ffee.tmp", "half a wallpaper");
        f.start();
        QVERIFY(!QFile::exists(f.path(".Mofu.ini.0badf00d.tmp")));
        QVERIFY(!QFile::exists(f.path(".mofu-00c0ffee.tmp")));
        QVERIFY(QFile::exists(f.path(".Mofu.ini.mine.tmp")));
        QVERIFY(QFile::exists(f.path("Mofu.ini")));
        QVERIFY(f.services.dialogs->messages().isEmpty());
    }

    void greetsByTheHour_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("line");
        QTest::newRow("8:30") << QTime(8, 30) << "*01おはよぉ～！*Re*05今日も一日頑張ろうねっ！*16";
        QTest::newRow("17:59")
            << QTime(17, 59)
            << "*03たまには休憩をいれないと、*Re体が駄目になっちゃうから、気をつけてね。";
        QTest::newRow("23:00") << QTime(23, 0) << "*03こんな遅くまで大変だね…。";
    }

    void greetsByTheHour() {
        QFETCH(QTime, time);
        QFETCH(QString, line);
        AppFixture f;
        f.writeDefaultSettings();
        f.services.clock->setNow(QDateTime(QDate(2026, 12, 12), time));
        f.start();
        QCOMPARE(f.spoken(), line);
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), f.appFolder());
        QCOMPARE(f.form().state().folderPath, f.appFolder());
    }

    void greetsByName_data() {
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QString>("line");
        QTest::newRow("utf-8")
            << QByteArray("ゆう\nsecond line\n")
            << "*01こんにちは。　ゆうさん。*Re*05いきなりだけど、ワンポイントアドバイス！*Re*"
               "01読みこんだグラフィックをダブルクリックすると、*"
               "Reグラフィックを全体表示できるよ。";
        QTest::newRow("shift-jis")
            << QByteArray("\x82\xe4\x82\xa4\r\n")
            << "*01こんにちは。　ゆうさん。*Re*05いきなりだけど、ワンポイントアドバイス！*Re*"
               "01読みこんだグラフィックをダブルクリックすると、*"
               "Reグラフィックを全体表示できるよ。";
        // An empty names file greets by the hour instead of ending the program.
        QTest::newRow("empty") << QByteArray("")
                               << "*01おはよぉ～！*Re*05今日も一日頑張ろうねっ！*16";
    }

    void greetsByName() {
        QFETCH(QByteArray, names);
        QFETCH(QString, line);
        AppFixture f;
        f.writeDefaultSettings();
        f.writeFile("Names.ini", names);
        f.services.random->push(0.55);  // tip 4
        f.start();
        QCOMPARE(f.spoken(), line);
        QVERIFY(!f.services.process->exited());
    }

    void commandLineFolder() {
        AppFixture f;
        f.writeDefaultSettings();
        const QString folder = f.makeFolder("My*Pictures");
        f.start("\"" + folder + "\"");
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), folder);
        QCOMPARE(f.form().state().folderPath, folder);
        f.finishTyping();
        QCOMPARE(f.find<QLabel>("Label1")->text(), folder + "…ってフォルダを読みこんだよ。");
    }

    void freshStartListsTodaysFormats() {
        AppFixture f;
        const QString folder = f.makeFolder("pics");
        for (const char* name : {"a.png", "b.TIF", "c.tiff", "d.webp", "e.bmp", "f.txt", "g.avif",
                                 "h.HEIC", "i.heif", "j.jxl", "k.jxr"})
            f.writeFile(QString("pics/") + name, "x");
        f.start(folder);
        auto* list = f.find<FileList>("File1");
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->entry(i);
        entries.sort();
        QCOMPARE(entries, QStringList({"a.png", "b.TIF", "c.tiff", "d.webp", "e.bmp", "g.avif",
                                       "h.HEIC", "i.heif", "j.jxl"}));
    }

    void commandLineRootIsSaidWithOneSlash() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start("/");
        QCOMPARE(f.form().state().folderPath, QString("/"));
        QCOMPARE(f.spoken(), QString("*10/*01…ってフォルダを読みこんだよ。"));
    }

    void commandLineFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("shown");
        const QByteArray jpeg = pictureBytes(QSize(4, 3), Qt::red, "JPG");
        const QByteArray png = pictureBytes(QSize(4, 3), Qt::blue, "PNG");
        QTest::newRow("listed picture") << "photo.jpg" << jpeg << true << true;
        QTest::newRow("name with codes")
            << "star*night*Sc.bmp" << pictureBytes(QSize(4, 3), Qt::green) << true << true;
        QTest::newRow("type not listed") << "scan.dat" << png << false << true;
        QTest::newRow("not a picture") << "notes.txt" << QByteArray("x") << false << false;
    }

    void commandLineFile() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, listed);
        QFETCH(bool, shown);
        AppFixture f;
        f.writeDefaultSettings();
        const QString folder = f.makeFolder("pics");
        f.writeFile("pics/" + name, bytes);
        f.writeFile("pics/other.bmp", "x");
        f.start(folder + name);
        auto* list = f.find<FileList>("File1");
        QCOMPARE(list->folder() + "/", folder);
        QCOMPARE(list->selectedEntries(), listed ? QStringList{name} : QStringList{});
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), folder);
        auto* picture = f.find<PictureBox>("Picture1");
        QCOMPARE(!picture->picture().isNull(), shown);
        f.finishTyping();
        const QString said = f.find<QLabel>("Label1")->text();
        if (shown) {
            QCOMPARE(picture->picture().size(), QSize(4, 3));
            QCOMPARE(f.find<QLabel>("Label7")->text(), name);
            QCOMPARE(said, name + "…ってファイルを読みこんだよ。");
        } else {
            // A failure is not reported as a success.
            QVERIFY(said.startsWith("この画像は壊れてるみたい。"));
        }
    }

    void invalidCommandLineFallsBackToTheProgramFolder() {
        AppFixture f;
        f.writeDefaultSettings();
        f.services.dialogs->expectMessage("エラー", MsgResult::Ok);
        f.start(f.path("nowhere/nothing.bmp"));
        QCOMPARE(f.services.dialogs->messages().value(0).text,
                 QString("コマンドラインが不正です！"));
        QCOMPARE(f.form().state().folderPath, f.appFolder());
        QCOMPARE(f.spoken(), QString("*01おはよぉ～！*Re*05今日も一日頑張ろうねっ！*16"));
        QVERIFY(f.form().state().loadDone);
    }

    void f1OpensHelp() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        QApplication::setActiveWindow(&f.form());
        QVERIFY(QTest::qWaitForWindowActive(&f.form()));
        QTest::keyClick(&f.form(), Qt::Key_F1);
        QCOMPARE(f.services.help->contexts(), QList<int>{29});
        f.finishTyping();
        const QString before = f.spoken();

        // No browser: she says so and where the page is, a star in its path typed as it is.
        f.services.help->unavailablePage = "/tmp/help*Re/index.html";
        QTest::keyClick(&f.form(), Qt::Key_F1);
        QCOMPARE(f.services.help->contexts(), (QList<int>{29, 29}));
        QCOMPARE(f.spoken(), helpUnavailableLine("/tmp/help*Re/index.html"));
        QVERIFY(f.spoken() != before);
        QVERIFY(f.spoken().contains("/tmp/help**Re/index.html"));
    }

    void mascotTypesHerGreeting() {
        AppFixture f;
        f.writeDefaultSettings();
        f.services.clock->setNow(QDateTime(QDate(2026, 12, 12), QTime(23, 0)));
        f.start();
        auto* balloon = f.find<QLabel>("Label1");
        auto* face = f.find<PictureBox>("Picture2");
        const QImage sheet(":/assets/faces.png");
        const QImage before = face->canvas().copy();
        QCOMPARE(before, sheet.copy(0, 0, 64, 64).convertToFormat(before.format()));

        // "*03こんな遅くまで大変だね…。": the face code takes one tick, then one character a tick.
        SpeechView& speech = f.app().speech();
        speech.typingTick();
        QCOMPARE(balloon->text(), QString());
        QVERIFY(face->canvas() != before);  // face 3's eyes
        speech.typingTick();
        speech.typingTick();
        QCOMPARE(balloon->text(), QString("こん"));
        f.finishTyping();
        QCOMPARE(balloon->text(), QString("こんな遅くまで大変だね…。"));
        QVERIFY(!f.find<QTimer>("Timer1")->isActive());
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
