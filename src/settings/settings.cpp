/*
 * Loads the settings profile into SettingsValues, testing each key in a fixed order, replacing any
 * missing or invalid value with its default and appending that key's label to a repair list that
 * becomes the report text. Loader wraps the ProfileReader and owns that list, while the
 * settings_detail helpers parse and format the file's numbers. liveSettingsFrom turns loaded
 * values into the LiveSettings the window holds. saveSettings writes those back key by key through
 * a ProfileWriter, which saveSettingsFile then saves unless the existing file is read-only.
 */
#include "settings/settings.h"
#include "window/line_break.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

#include "platform/files.h"
#include "platform/profile.h"

#ifndef MOFU_VERSION_MAJOR
#define MOFU_VERSION_MAJOR 1
#endif
#ifndef MOFU_VERSION_MINOR
#define MOFU_VERSION_MINOR 80
#endif

namespace mofu {

namespace {

// Sections and keys.
const QString kSecSpeed = QStringLiteral("Words Speed");
const QString kSecPaint = QStringLiteral("MsPaint");
const QString kSecJump = QStringLiteral("Jump Command");
const QString kSecLauncher = QStringLiteral("Launcher");
const QString kSecGame = QStringLiteral("Game");
const QString kSecSize = QStringLiteral("Size");
const QString kSecOption = QStringLiteral("Option");
const QString kSecEtc = QStringLiteral("Etc");

// Repair labels. The ones that close a line in the report carry their CR LF here.
struct Label {
    const char* text;
    bool endsLine;
};
const Label kLabelSpeed{"[ 台詞スピード ] ", false};
const Label kLabelPaint{"[ ペイントのパス ]", true};
const Label kLabelJump[3] = {{"[ ジャンプコマンド情報１ ] ", false},
                             {"[ ジャンプコマンド情報２ ]", true},
                             {"[ ジャンプコマンド情報３ ] ", false}};
const Label kLabelLauncherPath[3] = {{"[ ランチャー情報１ ]", true},
                                     {"[ ランチャー情報２ ] ", false},
                                     {"[ ランチャー情報３ ] ", false}};
const Label kLabelLauncherCommand[3] = {{"[ コマンドライン情報１ ]", true},
                                        {"[ コマンドライン情報２ ]", true},
                                        {"[ コマンドライン情報３ ]", true}};
const Label kLabelScore[3] = {{"[ １位のゲームスコア ] ", false},
                              {"[ ２位のゲームスコア ] ", false},
                              {"[ ３位のゲームスコア ] ", false}};
const Label kLabelName[3] = {{"[ １位のゲームネーム ]", true},
                             {"[ ２位のゲームネーム ]", true},
                             {"[ ３位のゲームネーム ]", true}};
const Label kLabelVisible{"[ その他のゲーム情報 ] ", false};
const Label kLabelState{"[ ウインドウ情報 ]", true};
const Label kLabelWidth{"[ ウインドウサイズ（幅） ] ", false};
const Label kLabelHeight{"[ ウインドウサイズ（高さ） ]", true};
const Label kLabelLeft{"[ ウインドウ位置（Ｘ） ] ", false};
const Label kLabelTop{"[ ウインドウ位置（Ｙ） ]", true};
const Label kLabelFileSize{"[ ファイルサイズ表示部 ] ", false};
const Label kLabelFileKB{"[ ファイル表示単位部 ]", true};
const Label kLabelColor{"[ 色情報表示部 ] ", false};
const Label kLabelUnit{"[ 画像サイズ単位 ]", true};
const Label kLabelZoom{"[ 拡大率 ] ", false};
const Label kLabelFileType{"[ ファイルタイプ ]", true};
const Label kLabelTimer{"[ 表示間隔 ] ", false};
const Label kLabelAllSize{"[ ファイルサイズの表示方法 ] ", false};
const Label kLabelBagCheck{"[ 破損チェックの有無 ]", true};

// Indexed like kLabelScore and kDefaultNames: each rank's fallback score pairs with the name at
// the same index, 100 for the first.
const std::array<qint16, 3> kDefaultScores = {100, 50, 10};
const char* const kDefaultNames[3] = {"ピクシー", "ニャー", "ハム"};

// Candidates for the stored paint program, most likely first.
const char* const kPaintPrograms[] = {"/usr/bin/kolourpaint", "/usr/bin/pinta", "/usr/bin/mtpaint",
                                      "/usr/bin/gimp"};

// Only these four count as leading blanks for numericValue; any other character before the digits
// stops the scan, and the text reads as 0.
bool isBlankForNumber(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The whole number in `text` when it is a plain whole number that fits in `min`..`max`.
bool wholeNumberIn(const QString& text, qint64 min, qint64 max, qint64* out) {
    // The plain-number test leaves a non-empty trimmed text with at least one digit, so t.at(0)
    // below is in range.
    if (!settings_detail::isPlainWholeNumber(text)) return false;
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (t.at(0) == u'+' || t.at(0) == u'-') {
        negative = t.at(0) == u'-';
        ++i;
    }
    qint64 magnitude = 0;
    for (; i < t.size(); ++i) {
        magnitude = magnitude * 10 + (t.at(i).unicode() - u'0');
        // Far beyond any range asked for; stop before the sum could overflow.
        if (magnitude > (qint64{1} << 40)) return false;
    }
    // Example: " -7 " trims to "-7", gives magnitude 7 and value -7, and is accepted only when min
    // is -7 or less.
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < min || value > max) return false;
    *out = value;
    return true;
}

// Reads keys through the ProfileReader and gathers, in call order, the labels of every key it
// repairs; it holds the reader by reference, so the reader must outlive it.
class Loader {
public:
    explicit Loader(const ProfileReader& file) : file_(file) {}

    QString read(const QString& section, const QString& key) const {
        return file_.value(section, key);
    }

    bool absent(const QString& section, const QString& key) const {
        return file_.absent(section, key);
    }

    // Called by the typed readers below and directly by loadSettings for the keys it tests itself.
    void repaired(const Label& label) {
        list_ += QString::fromUtf8(label.text);
        if (label.endsLine) list_ += LineBreak;
    }

    // A text key repaired when absent, and when empty unless `emptyAllowed`.
    QString text(const QString& section, const QString& key, const QString& fallback,
                 const Label& label, bool emptyAllowed = false) {
        const QString v = read(section, key);
        // An empty value counts as bad unless emptyAllowed; an absent key is repaired even then.
        if (file_.absent(section, key) || (v.isEmpty() && !emptyAllowed)) {
            repaired(label);
            return fallback;
        }
        return v;
    }

    // "True" or "False" in any case.
    bool truth(const QString& section, const QString& key, bool fallback, const Label& label) {
        // Case is ignored ("true" and "False" both pass), but blanks are not trimmed, so " True"
        // is repaired.
        const QString v = read(section, key).toUpper();
        if (v == u"TRUE") return true;
        if (v == u"FALSE") return false;
        repaired(label);
        return fallback;
    }

    // One of a few exact texts.
    QString oneOf(const QString& section, const QString& key, const QStringList& valid,
                  const QString& fallback, const Label& label) {
        const QString v = read(section, key);
        // Matching is exact and case-sensitive: "kb" or " KB" is repaired to the fallback.
        if (valid.contains(v)) return v;
        repaired(label);
        return fallback;
    }

    QString list() const { return list_; }

private:
    const ProfileReader& file_;
    QString list_;
};

}  // namespace

namespace settings_detail {

// Example: "  -2.5x" skips two blanks, takes "-2.5" and returns -2.5; "3abc" gives 3; ".5" gives
// 0.5; "-" or "abc" has no digits and gives 0.
double numericValue(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlankForNumber(text.at(i)))
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text.at(i))) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text.at(i))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return 0;
    QString number = text.mid(start, i - start);
    // A trailing point, as in "5.", is dropped before conversion, giving 5.
    if (number.endsWith(u'.')) number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A text too long to give a finite number, such as hundreds of digits, also reads as 0.
    return ok && std::isfinite(value) ? value : 0;
}

bool isPlainWholeNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (!t.isEmpty() && (t.at(0) == u'+' || t.at(0) == u'-')) ++i;
    // A lone sign or an empty text has no digits and fails here.
    if (i == t.size()) return false;
    for (; i < t.size(); ++i) {
        if (!isAsciiDigit(t.at(i))) return false;
    }
    return true;
}

QString decimalText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    if (value == 0) return QStringLiteral("0");  // no "-0"
    // Shortest form in fixed notation, never an exponent: 3 gives "3", 3838.5 gives "3838.5".
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString signedNumberText(double value) {
    const QString text = decimalText(value);
    // Example: 3 becomes " 3", 0 becomes " 0", and -5 stays "-5".
    return text.startsWith(u'-') ? text : u' ' + text;
}

}  // namespace settings_detail

using settings_detail::numericValue;

// With no callback, or when none of the candidates exists, the first candidate is returned anyway.
QString defaultPaintPath(const ApplicationExists& exists) {
    for (const char* candidate : kPaintPrograms) {
        const QString path = QString::fromLatin1(candidate);
        if (exists && exists(path)) return path;
    }
    return QString::fromLatin1(kPaintPrograms[0]);
}

SettingsValues loadSettings(const ProfileReader& file, const ScreenTwips& screen,
                            const ApplicationExists& applicationExists,
                            const MissingApplication& onMissingApplication) {
    SettingsValues v;
    // Recorded before anything is read, so repairReportDue can stay silent on a first run in which
    // every key is repaired.
    v.fileExisted = file.exists();
    // Every key is read in the order below; the repair list, and so the report, follows the same
    // order.
    Loader in(file);

    {
        // The speed picks a menu item, so only a plain whole number 1 to 5 can be applied;
        // anything else ("3abc", "2.5") is repaired like a missing value.
        const QString s = in.read(kSecSpeed, QStringLiteral("Speed"));
        qint64 speed = 0;
        // Example: "3" gives 3, while "0", "6" or "2.5" fails, becomes 3 and adds the speed label.
        if (!wholeNumberIn(s, 1, 5, &speed)) {
            in.repaired(kLabelSpeed);
            speed = 3;
        }
        v.speed = static_cast<int>(speed);
    }

    {
        const QString s = in.read(kSecPaint, QStringLiteral("Path"));
        // An absent or empty path is replaced by the first installed paint program.
        if (in.absent(kSecPaint, QStringLiteral("Path")) || s.isEmpty()) {
            in.repaired(kLabelPaint);
            v.paintPath = defaultPaintPath(applicationExists);
        } else {
            v.paintPath = s;
        }
    }

    for (int i = 0; i < 3; ++i) {
        // An empty second jump slot is kept as it is: the button stays enabled with no path.
        v.jumpPaths[i] = in.text(kSecJump, QStringLiteral("Path%1").arg(i + 1), kSlotNotSet,
                                 kLabelJump[i], /*emptyAllowed=*/i == 1);
    }

    for (int i = 0; i < 3; ++i) {
        LauncherSetting& slot = v.launcher[i];
        // A missing or empty path becomes "No" and adds that slot's path label.
        slot.path = in.text(kSecLauncher, QStringLiteral("Path%1").arg(i + 1), kSlotNotSet,
                            kLabelLauncherPath[i]);
        // "No" is the marker, never a file to look for.
        slot.appExists =
            slot.path != kSlotNotSet && applicationExists && applicationExists(slot.path);
        // A slot whose application is not found is reported through the callback and reset to
        // "No"; its command key is then never read, so it adds no command label.
        if (!slot.appExists && slot.path != kSlotNotSet) {
            if (onMissingApplication) onMissingApplication(slot.path, i);
            slot.path = kSlotNotSet;
            slot.command = kSlotNotSet;
            slot.commandRead = false;
            continue;
        }
        slot.command = in.text(kSecLauncher, QStringLiteral("Command%1").arg(i + 1), kSlotNotSet,
                               kLabelLauncherCommand[i]);
        slot.commandRead = true;
    }

    for (int i = 0; i < 3; ++i) {
        // A score must be a plain whole number that fits the 16-bit table; anything else is
        // repaired like a missing value.
        const QString s = in.read(kSecGame, QStringLiteral("Score%1").arg(i + 1));
        qint64 score = 0;
        // Example: "40000" lies outside -32768..32767 and "12.0" is not plain, so either gives
        // this rank's default score.
        if (s == kProfileNoKey || s.isEmpty() ||
            !wholeNumberIn(s, std::numeric_limits<qint16>::min(),
                           std::numeric_limits<qint16>::max(), &score)) {
            in.repaired(kLabelScore[i]);
            score = kDefaultScores[i];
        }
        v.highScore[i] = static_cast<qint16>(score);
        v.highName[i] = in.text(kSecGame, QStringLiteral("Name%1").arg(i + 1),
                                QString::fromUtf8(kDefaultNames[i]), kLabelName[i]);
    }

    v.gameVisible = in.truth(kSecGame, QStringLiteral("Visible"), false, kLabelVisible);

    {
        // Only 0, 1 and 2 are window states; anything else is repaired. A minimised start
        // makes no sense, so 1 opens normal.
        const QString s = in.read(kSecSize, QStringLiteral("State"));
        qint64 state = 0;
        if (s == kProfileNoKey || s.isEmpty() || !wholeNumberIn(s, 0, 2, &state)) {
            in.repaired(kLabelState);
            state = 0;
        }
        v.windowState = state == 1 ? 0 : static_cast<int>(state);
    }

    // A measure repaired when absent, empty, negative or above `max`.
    auto measure = [&](const QString& key, double max, double fallback, const Label& label) {
        const QString s = in.read(kSecSize, key);
        const double n = numericValue(s);
        // n is what numericValue reads, so a trailing suffix is ignored: "7668px" is kept as 7668.
        if (s == kProfileNoKey || s.isEmpty() || n < 0 || n > max) {
            in.repaired(label);
            return fallback;
        }
        return n;
    };
    // No window can be larger than the toolkit's limit; a bigger number (250 digits, say) would
    // not even convert to a whole number of pixels.
    v.width = measure(QStringLiteral("Width"), kMaxWindowTwips, kDefaultWindowWidth, kLabelWidth);
    v.height =
        measure(QStringLiteral("Height"), kMaxWindowTwips, kDefaultWindowHeight, kLabelHeight);
    // Width and height must be read first, because the default position centres the window with
    // them. Example: a screen 19200 twips wide and a width of 7668 give 9600 - 3834 = 5766.
    v.left = measure(QStringLiteral("Left"), screen.width,
                     std::trunc(screen.width / 2) - std::trunc(v.width / 2), kLabelLeft);
    v.top = measure(QStringLiteral("Top"), screen.height,
                    std::trunc(screen.height / 2) - std::trunc(v.height / 2), kLabelTop);

    v.fileSizeVisible = in.truth(kSecOption, QStringLiteral("FileSize"), true, kLabelFileSize);
    v.fileUnit = in.oneOf(kSecOption, QStringLiteral("FileKB"),
                          {QStringLiteral("B"), QStringLiteral("KB"), QStringLiteral("MB")},
                          QStringLiteral("KB"), kLabelFileKB);
    v.colorVisible = in.truth(kSecOption, QStringLiteral("Color"), true, kLabelColor);
    v.unit =
        in.oneOf(kSecOption, QStringLiteral("Unit"), {QStringLiteral("Px"), QStringLiteral("cm")},
                 QStringLiteral("Px"), kLabelUnit);
    // After oneOf the text is one of "1" to "5", so toInt always yields 1 to 5 here.
    v.zoom = in.oneOf(kSecOption, QStringLiteral("Zoom"),
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                       QStringLiteral("4"), QStringLiteral("5")},
                      QStringLiteral("3"), kLabelZoom)
                 .toInt();
    v.fileType = in.text(kSecOption, QStringLiteral("FileType"), kDefaultFileType, kLabelFileType);

    {
        const QString s = in.read(kSecOption, QStringLiteral("Timer"));
        double seconds = numericValue(s);
        // Both limits are exclusive, so "1" and "60" are repaired; an absent or non-numeric text
        // reads as 0 and is repaired too. Example: "1.5" gives 1500 ms.
        if (s == kProfileNoKey || seconds <= 1 || seconds >= 60) {
            in.repaired(kLabelTimer);
            seconds = 3;
        }
        v.timerMs = static_cast<int>(std::lround(seconds * 1000));
    }

    const QStringList zeroOrOne = {QStringLiteral("0"), QStringLiteral("1")};
    // Only the exact texts "0" and "1" are kept; saveSettings writes them back as numbers.
    v.allSize =
        in.oneOf(kSecEtc, QStringLiteral("AllSize"), zeroOrOne, QStringLiteral("0"), kLabelAllSize);
    v.bagCheck = in.oneOf(kSecEtc, QStringLiteral("BagCheck"), zeroOrOne, QStringLiteral("0"),
                          kLabelBagCheck);

    v.repairList = in.list();
    return v;
}

bool repairReportDue(const SettingsValues& values) {
    // Without a file nothing is reported, even though every key was repaired.
    return values.fileExisted && !values.repairList.isEmpty();
}

QString repairReportText(const QString& repairList) {
    // The empty string becomes a blank line between the second sentence and the list heading.
    return QStringList{
        QStringLiteral("『 Mofu.ini 』ファイルに以下の設定情報がないか、値が正しくありません。"),
        QStringLiteral("設定は初期の状態に修正されました。"), QString(),
        QStringLiteral("修正された設定情報 : "), repairList}
        .join(LineBreak);
}

QString missingApplicationText(const QString& path) {
    return QStringLiteral("設定されているアプリケーション") + LineBreak + path +
           QStringLiteral("が見つかりません。");
}

// appExists and commandRead are dropped; a slot dropped at load already holds "No" for both path
// and command, so the exit writes "No" back.
LiveSettings liveSettingsFrom(const SettingsValues& values) {
    LiveSettings live;
    live.speed = values.speed;
    live.paintPath = values.paintPath;
    live.jumpPaths = values.jumpPaths;
    for (int i = 0; i < 3; ++i)
        live.launcher[i] = LauncherSlot{values.launcher[i].path, values.launcher[i].command};
    live.highScore = values.highScore;
    live.highName = values.highName;
    live.gameVisible = values.gameVisible;
    live.windowState = values.windowState;
    live.left = values.left;
    live.top = values.top;
    live.width = values.width;
    live.height = values.height;
    live.fileSizeVisible = values.fileSizeVisible;
    live.fileUnit = values.fileUnit;
    live.colorVisible = values.colorVisible;
    live.unit = values.unit;
    live.zoom = values.zoom;
    live.fileType = values.fileType;
    live.timerMs = values.timerMs;
    live.allSize = values.allSize;
    live.bagCheck = values.bagCheck;
    return live;
}

// Keys go into the writer in the file's section order. Speed, scores, zoom, AllSize and BagCheck
// go through setNumber with signedNumberText (" 3"), and the rest through setValue.
void saveSettings(const LiveSettings& live, ProfileWriter& writer) {
    using settings_detail::decimalText;
    using settings_detail::signedNumberText;
    const auto truth = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };

    if (live.speed != 0)
        writer.setNumber(kSecSpeed, QStringLiteral("Speed"), signedNumberText(live.speed));
    writer.setValue(kSecPaint, QStringLiteral("Path"), live.paintPath);
    for (int i = 0; i < 3; ++i)
        writer.setValue(kSecJump, QStringLiteral("Path%1").arg(i + 1), live.jumpPaths[i]);
    for (int i = 0; i < 3; ++i) {
        writer.setValue(kSecLauncher, QStringLiteral("Path%1").arg(i + 1), live.launcher[i].path);
        writer.setValue(kSecLauncher, QStringLiteral("Command%1").arg(i + 1),
                        live.launcher[i].command);
    }
    for (int i = 0; i < 3; ++i) {
        writer.setNumber(kSecGame, QStringLiteral("Score%1").arg(i + 1),
                         signedNumberText(live.highScore[i]));
        writer.setValue(kSecGame, QStringLiteral("Name%1").arg(i + 1), live.highName[i]);
    }
    writer.setValue(kSecGame, QStringLiteral("Visible"), truth(live.gameVisible));

    // The normal bounds in every state, so that a window saved maximised or minimised comes
    // back to the size the user gave it.
    writer.setValue(kSecSize, QStringLiteral("Left"), decimalText(live.left));
    writer.setValue(kSecSize, QStringLiteral("Top"), decimalText(live.top));
    writer.setValue(kSecSize, QStringLiteral("Width"), decimalText(live.width));
    writer.setValue(kSecSize, QStringLiteral("Height"), decimalText(live.height));
    // The state is written as held, so a minimised window stores 1, which the next load opens
    // normal.
    writer.setValue(kSecSize, QStringLiteral("State"), QString::number(live.windowState));

    writer.setValue(kSecOption, QStringLiteral("FileSize"), truth(live.fileSizeVisible));
    writer.setValue(kSecOption, QStringLiteral("FileKB"), live.fileUnit);
    writer.setValue(kSecOption, QStringLiteral("Color"), truth(live.colorVisible));
    writer.setValue(kSecOption, QStringLiteral("Unit"), live.unit);
    writer.setNumber(kSecOption, QStringLiteral("Zoom"), signedNumberText(live.zoom));
    writer.setValue(kSecOption, QStringLiteral("FileType"), live.fileType);
    // Whole seconds as "3"; a fraction read from the file ("1.5") is kept, so that it is not
    // cut to a value the next start would repair.
    writer.setValue(kSecOption, QStringLiteral("Timer"), decimalText(live.timerMs / 1000.0));

    // The major number followed by the minor one padded to two digits: major 1 and minor 5 would
    // give "105".
    writer.setValue(kSecEtc, QStringLiteral("Version"),
                    QString::number(MOFU_VERSION_MAJOR) +
                        QStringLiteral("%1").arg(MOFU_VERSION_MINOR, 2, 10, QLatin1Char('0')));
    // The stored "0" or "1" is converted through numericValue, so it is written as " 0" or " 1".
    writer.setNumber(kSecEtc, QStringLiteral("AllSize"),
                     signedNumberText(numericValue(live.allSize)));
    writer.setNumber(kSecEtc, QStringLiteral("BagCheck"),
                     signedNumberText(numericValue(live.bagCheck)));
}

Status saveSettingsFile(const QString& iniPath, const LiveSettings& live) {
    // An existing read-only file is refused before any key is built, and the file on disk is not
    // touched.
    if (files::fileExists(iniPath) && (files::attributes(iniPath) & files::AttrReadOnly))
        return Status{ErrPathFileAccess};
    ProfileWriter writer;
    saveSettings(live, writer);
    // Otherwise the writer's own save status is returned unchanged, failure included.
    return writer.save(iniPath);
}

}  // namespace mofu
