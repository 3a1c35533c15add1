// The unexpected-error box: its exact text for each kind of procedure, the windows closed in
// order (except after a layout failure) and the process ended with a failure status.

#include <QTemporaryDir>
#include <QtTest>

#include "app/app.h"
#include "app_fixture.h"
#include "window/fatal_error.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Records the order in which windows receive their close event.
class CloseRecorder : public QObject {
public:
    // The object names of the watched windows, in the order their Close events arrived. The filter
    // returns false, so every event still reaches its window.
    QStringList closed;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) closed << watched->objectName();
        return false;
    }
};

}  // namespace

class FatalErrorTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds the procedure number, error, optional code (-1 for none), expected title,
    // last line and line separator. Rows 24 and 25 take the other title, and rows 15, 24 and 25
    // join lines with a bare CR instead of CRLF.
    void boxText_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("code");  // -1: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("separator");
        const QString crlf = "\r\n", cr = "\r";
        // Without a code the last line holds two numbers. The dispatcher row puts its code between
        // them, as in "2 - 6 - 61".
        QTest::newRow("start-up") << 1 << 10022 << -1 << "Mofu Err!"
                                  << "《　エラー番号 : 1 - 10022　》" << crlf;
        QTest::newRow("dispatcher") << 2 << 61 << 6 << "Mofu Err!"
                                    << "《　エラー番号 : 2 - 6 - 61　》" << crlf;
        QTest::newRow("loading") << 5 << 75 << -1 << "Mofu Err!"
                                 << "《　エラー番号 : 5 - 75　》" << crlf;
        QTest::newRow("size label") << 15 << 68 << -1 << "Mofu Err!"
                                    << "《　エラー番号 : 15 - 68　》" << cr;
        QTest::newRow("layout") << 24 << 5 << -1 << "Pixlo BMP Error!"
                                << "《　エラー番号 : 24 - 5　》" << cr;
        QTest::newRow("reload") << 25 << 68 << -1 << "Pixlo BMP Error!"
                                << "《　エラー番号 : 25 - 68　》" << cr;
        QTest::newRow("slide tick") << 28 << 7 << -1 << "Mofu Err!"
                                    << "《　エラー番号 : 28 - 7　》" << crlf;
    }

    void boxText() {
        QFETCH(int, n);
        QFETCH(int, error);
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(QString, last);
        QFETCH(QString, separator);
        // A code of -1 in a row becomes std::nullopt, so the box is built without a code.
        const FatalBox box = fatalBox(n, error, code < 0 ? std::nullopt : std::optional<int>(code));
        QCOMPARE(box.title, title);
        // Five lines with a blank second line. Only the last line varies between rows.
        const QStringList lines{"《　予期せぬエラー！　》", "", "予期せぬエラーが発生しました。",
                                "詳しくはヘルプを参照して下さい。", last};
        QCOMPARE(box.text, lines.join(separator));
    }

    void closesWindowsInOrderAndEnds_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("closed");
        // Procedure 5 closes Form1 to Form4 in that order. Procedure 24 closes none of them before
        // the process ends.
        QTest::newRow("loading") << 5 << QStringList{"Form1", "Form2", "Form3", "Form4"};
        QTest::newRow("layout ends at once") << 24 << QStringList{};
    }

    void closesWindowsInOrderAndEnds() {
        QFETCH(int, n);
        QFETCH(QStringList, closed);
        AppFixture fixture;
        fixture.writeDefaultSettings();
        App& app = fixture.start();
        TestServices& services = fixture.services;
        CloseRecorder recorder;
        // The recorder is installed on every window before the failure, so no close goes
        // unrecorded.
        for (QWidget* window : app.windows())
            window->installEventFilter(&recorder);

        const FatalBox box = fatalBox(n, 68);
        services.dialogs->expectMessage(box.title, MsgResult::Ok);
        // fail shows a single box with the Warning icon and the text fatalBox builds. It ends the
        // process once, with status 1.
        app.fail(n, 68);

        QCOMPARE(services.dialogs->messages().size(), 1);
        QCOMPARE(services.dialogs->messages().first().text, box.text);
        QCOMPARE(services.dialogs->messages().first().icon, MsgIcon::Warning);
        QCOMPARE(recorder.closed, closed);
        QCOMPARE(services.process->statuses(), QList<int>{1});
    }
};

QTEST_MAIN(FatalErrorTest)
#include "fatal_error_test.moc"
