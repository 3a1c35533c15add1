#include "talk/alarm.h"

#include <QAction>
#include <QDate>
#include <QRegularExpression>

#include "platform/services.h"
#include "speech/questions.h"
#include "speech/speech_view.h"
#include "window/controls.h"
#include "window/form1.h"

namespace mofu {

namespace {
const QString Off = QStringLiteral("OFF");
}

QString alarmText(const QTime& time) {
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour)
        .arg(time.minute())
        .arg(time.second())
        .arg(time.hour() < 12 ? QStringLiteral("午前") : QStringLiteral("午後"));
}

std::optional<QTime> parseAlarmTime(const QString& input) {
    // Full-width digits, colons and blanks, as a Japanese input method types them, read as
    // their ASCII forms.
    QString text = input.normalized(QString::NormalizationForm_KC).trimmed();
    if (text.isEmpty()) return std::nullopt;

    // A leading date ("2026/12/24", "2026-12-24", "12/24") is dropped.
    static const QRegularExpression datePart(
        QStringLiteral("^(\\d{1,4})[/-](\\d{1,2})(?:[/-](\\d{1,4}))?(?:\\s+|$)"));
    // The same in Japanese words ("2026年12月24日", "12月24日"), which need no blank after.
    static const QRegularExpression japaneseDate(
        QStringLiteral("^(?:(\\d{1,4})年\\s*)?(\\d{1,2})月\\s*(\\d{1,2})日"));
    const QRegularExpressionMatch date = datePart.match(text);
    const QRegularExpressionMatch wordDate = japaneseDate.match(text);
    if (wordDate.hasMatch()) {
        const int year = wordDate.captured(1).isEmpty() ? 2000 : wordDate.captured(1).toInt();
        if (!QDate(year, wordDate.captured(2).toInt(), wordDate.captured(3).toInt()).isValid())
            return std::nullopt;
        text = text.mid(wordDate.capturedLength()).trimmed();
        if (text.isEmpty()) return QTime(0, 0, 0);
    } else if (date.hasMatch()) {
        text = text.mid(date.capturedLength()).trimmed();
        if (text.isEmpty()) return QTime(0, 0, 0);
    }

    // A time in Japanese words ("18時30分", "6時30分15秒", "7時", "6時半") is read as the
    // colon form; its hour alone is a time, as the unit says what the number is.
    static const QRegularExpression wordTime(
        QStringLiteral("(\\d{1,2})\\s*時\\s*(?:(半)|(\\d{1,2})\\s*分\\s*(?:(\\d{1,2})\\s*秒)?)?"));
    const QRegularExpressionMatch words = wordTime.match(text);
    if (words.hasMatch()) {
        const QString minute = !words.captured(2).isEmpty()  ? QStringLiteral("30")
                               : words.captured(3).isEmpty() ? QStringLiteral("0")
                                                             : words.captured(3);
        const QString second =
            words.captured(4).isEmpty() ? QStringLiteral("0") : words.captured(4);
        text.replace(words.capturedStart(), words.capturedLength(),
                     words.captured(1) + u':' + minute + u':' + second);
    }

    // A designator before or after the time: 午前/午後 or AM/PM.
    int designator = 0;  // 1 morning, 2 afternoon
    static const QRegularExpression marker(QStringLiteral("(午前|午後|AM|PM|am|pm|Am|Pm)"));
    const QRegularExpressionMatch m = marker.match(text);
    if (m.hasMatch()) {
        const QString word = m.captured(1).toUpper();
        designator = (word == QStringLiteral("午前") || word == QStringLiteral("AM")) ? 1 : 2;
        text = (text.left(m.capturedStart()) + text.mid(m.capturedEnd())).trimmed();
    }

    static const QRegularExpression clock(
        QStringLiteral("^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?$"));
    const QRegularExpressionMatch t = clock.match(text);
    if (!t.hasMatch() || (t.captured(2).isEmpty() && designator == 0)) return std::nullopt;
    int hour = t.captured(1).toInt();
    const int minute = t.captured(2).isEmpty() ? 0 : t.captured(2).toInt();
    const int second = t.captured(3).isEmpty() ? 0 : t.captured(3).toInt();
    if (designator != 0) {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (designator == 2 ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid()) return std::nullopt;
    return time;
}

Alarm::Alarm(MainContext& context, Questions& questions, SpeechView& speech, QObject* parent)
    : QObject(parent), x_(context), questions_(questions) {
    setTag(x_.c.m4Alarm, Off);
    connect(x_.c.m4Alarm, &QAction::triggered, this, &Alarm::menuClicked);
    connect(&speech, &SpeechView::blinkTicked, this, &Alarm::check);
    questions_.setYesAction(QuestionAlarm, [this] {
        setAlarm();
        return YesOutcome::Done;
    });
}

QString Alarm::alarmTime() const {
    return tagOf(x_.c.m4Alarm);
}

void Alarm::menuClicked() {
    if (alarmTime() == Off) {
        setAlarm();
        return;
    }
    questions_.ask(
        QuestionAlarm,
        QStringLiteral("*01もうアラームは、") + alarmTime() +
            QStringLiteral(
                " に、*Re設定されているよ。*Re前のを消して、新しくアラームを設定する？"));
}

void Alarm::setAlarm() {
    const QString prompt = QStringLiteral(
        "セットする時間を入力してね。\r\n（例）9:30:00 午後 / 18:00 等。\r\n"
        "※アラームを設定しない場合は、\r\n　『 OFF 』を入力して下さい。");
    const QString answer = x_.services.dialogs->inputBox(&x_.form, QStringLiteral("アラームの設定"),
                                                         prompt, alarmTime());
    if (answer.compare(Off, Qt::CaseInsensitive) == 0) {
        setTag(x_.c.m4Alarm, Off);
        x_.startS(QStringLiteral("*01アラームの設定は解除されたよ。"));
        return;
    }
    if (answer.isEmpty()) return;
    const std::optional<QTime> time = parseAlarmTime(answer);
    if (!time) {
        x_.startS(QStringLiteral(
            "*04…時間が正しく入力されていないから、*Re*03アラームの設定ができないみたい。"));
        return;
    }
    setTag(x_.c.m4Alarm, alarmText(*time));
    x_.startS(QStringLiteral("*01アラームの時間を、") + alarmTime() +
              QStringLiteral(" に設定したよ。*Re時間になったら教えるね。*16"));
}

void Alarm::check() {
    if (ringing_ || alarmTime() == Off) return;
    const QDateTime now = x_.services.clock->now();
    const QString text = alarmText(now.time());
    const QString stamp = now.date().toString(Qt::ISODate) + text;
    if (text != alarmTime() || stamp == rungAt_) return;
    rungAt_ = stamp;
    ringing_ = true;
    if (x_.form.isMinimized()) x_.form.setWindowState(x_.form.windowState() & ~Qt::WindowMinimized);
    x_.services.dialogs->messageBox(&x_.form, QStringLiteral("アラーム時刻"),
                                    QStringLiteral("アラームを設定した時間だよ！！"), MsgIcon::None,
                                    MsgButtons::Ok, true);
    ringing_ = false;
}

}  // namespace mofu
