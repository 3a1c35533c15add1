/*
 * Checks the settings file from both sides. loadSettings reads a ProfileReader, tests and repairs
 * each key against kScreen, and returns SettingsValues holding the values, a list of repaired
 * labels and whether a file existed. liveSettingsFrom turns those values into LiveSettings, which
 * saveSettings writes into a ProfileWriter and saveSettingsFile writes to disk. The Load helper
 * answers which programs exist and records each question and each missing-application report.
 * Single-key cases overwrite one key of a valid first-run file; other cases cover empty, absent
 * and launcher files, saved formats and fixed and random round trips.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <vector>

#include "platform/files.h"
#include "platform/profile.h"

namespace mofu {
namespace {

// A 1920 × 1080 screen.
const ScreenTwips kScreen{28800, 16200};

// Turns this file's UTF-8 literals, such as the Japanese labels and names, into QString.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Every label, as an empty file reports them: the lines hold two or three labels each.
const QString kAllLabels =
    u("[ 台詞スピード ] [ ペイントのパス ]\r\n"
      "[ ジャンプコマンド情報１ ] [ ジャンプコマンド情報２ ]\r\n"
      "[ ジャンプコマンド情報３ ] [ ランチャー情報１ ]\r\n"
      "[ コマンドライン情報１ ]\r\n"
      "[ ランチャー情報２ ] [ コマンドライン情報２ ]\r\n"
      "[ ランチャー情報３ ] [ コマンドライン情報３ ]\r\n"
      "[ １位のゲームスコア ] [ １位のゲームネーム ]\r\n"
      "[ ２位のゲームスコア ] [ ２位のゲームネーム ]\r\n"
      "[ ３位のゲームスコア ] [ ３位のゲームネーム ]\r\n"
      "[ その他のゲーム情報 ] [ ウインドウ情報 ]\r\n"
      "[ ウインドウサイズ（幅） ] [ ウインドウサイズ（高さ） ]\r\n"
      "[ ウインドウ位置（Ｘ） ] [ ウインドウ位置（Ｙ） ]\r\n"
      "[ ファイルサイズ表示部 ] [ ファイル表示単位部 ]\r\n"
      "[ 色情報表示部 ] [ 画像サイズ単位 ]\r\n"
      "[ 拡大率 ] [ ファイルタイプ ]\r\n"
      "[ 表示間隔 ] [ ファイルサイズの表示方法 ] [ 破損チェックの有無 ]\r\n");

// Loads `reader` on kScreen where only the files in `present` exist; records every question
// about a file and every missing-application call.
struct Load {
    // The paths that exist; any other path is answered as missing.
    QSet<QString> present;
    // Every path asked about, in order. This shows which paint candidates are tried and that "No"
    // is never looked up.
    QStringList asked;
    // One entry per missing-application report: the path and the zero-based launcher slot.
    std::vector<std::pair<QString, int>> missing;

    // Runs loadSettings on kScreen with both callables bound to this object, so a test reads the
    // records after the call.
    SettingsValues operator()(const ProfileReader& reader) {
        return loadSettings(
            reader, kScreen,
            [this](const QString& path) {
                asked.append(path);
                return present.contains(path);
            },
            [this](const QString& path, int slot) { missing.emplace_back(path, slot); });
    }
};

// A valid file: what a first run saves.
ProfileWriter validFile() {
    // A default ProfileReader loads with no file behind it, giving the first-run defaults. Saving
    // them yields a file in which every key is valid, the base that each key case writes over.
    Load load;
    ProfileWriter writer;
    saveSettings(liveSettingsFrom(load(ProfileReader())), writer);
    return writer;
}

// ---- one key at a time, in an otherwise valid file ---------------------------------------

struct KeyValue {
    QString section;
    QString key;
    QString value;
};

struct KeyCase {
    const char* name;
    std::vector<KeyValue> values;  // written over the valid file
    // The exact repair list expected, with each label's trailing blank or line break.
    QString repairList;
    std::function<void(const SettingsValues&)> check;
};

// gtest uses this to print the parameter, so a failing case shows its name instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SettingsKey, TestsRepairsAndApplies) {
    const KeyCase& c = GetParam();
    ProfileWriter writer = validFile();
    // The values as a file would hold them, written as they are.
    for (const KeyValue& kv : c.values)
        writer.setNumber(kv.section, kv.key, kv.value);
    Load load;
    // The valid file names kolourpaint, which is absent here. The other cases show that an absent
    // but non-empty paint path is kept without a repair. paintEmpty falls back to pinta, the first
    // present candidate in the order kolourpaint, pinta, mtpaint, gimp.
    load.present = {u("/usr/bin/pinta"), u("/usr/bin/gimp")};
    const SettingsValues v = load(ProfileReader(writer.toBytes()));
    EXPECT_EQ(v.repairList, c.repairList);
    c.check(v);
    // A file existed in every case, so the report is due exactly when something was repaired.
    EXPECT_EQ(repairReportDue(v), !c.repairList.isEmpty());
}

// In a repair list each label is followed by a blank, or by CRLF when it ends its line in
// kAllLabels' layout. Speed starts a line, window state ends one, and the timer starts the last
// line, hence the different endings.
const QString kSpeed = u("[ 台詞スピード ] ");
const QString kState = u("[ ウインドウ情報 ]\r\n");
const QString kTimer = u("[ 表示間隔 ] ");

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsKey,
    ::testing::Values(
        // Speed: numeric 1 to 5; the text must be a plain whole number to pick a menu item.
        KeyCase{"speedLeadingBlank",
                {{"Words Speed", "Speed", " 3"}},
                "",
                [](auto& v) { EXPECT_EQ(v.speed, 3); }},
        KeyCase{"speedFive",
                {{"Words Speed", "Speed", "5"}},
                "",
                [](auto& v) { EXPECT_EQ(v.speed, 5); }},
        KeyCase{"speedSix",
                {{"Words Speed", "Speed", "6"}},
                kSpeed,
                [](auto& v) { EXPECT_EQ(v.speed, 3); }},
        KeyCase{"speedTrailingText",
                {{"Words Speed", "Speed", "4abc"}},
                kSpeed,
                [](auto& v) { EXPECT_EQ(v.speed, 3); }},
        KeyCase{"speedFraction",
                {{"Words Speed", "Speed", "2.5"}},
                kSpeed,
                [](auto& v) { EXPECT_EQ(v.speed, 3); }},
        KeyCase{"speedNoKeyLiteral",
                {{"Words Speed", "Speed", "NoKey!"}},
                kSpeed,
                [](auto& v) { EXPECT_EQ(v.speed, 3); }},
        // The paint path falls back to the first installed candidate.
        KeyCase{"paintEmpty",
                {{"MsPaint", "Path", ""}},
                u("[ ペイントのパス ]\r\n"),
                [](auto& v) { EXPECT_EQ(v.paintPath, u("/usr/bin/pinta")); }},
        // Jump slots: an empty second slot stays, the others become "No".
        KeyCase{"jumpPath2Empty",
                {{"Jump Command", "Path2", ""}},
                "",
                [](auto& v) { EXPECT_EQ(v.jumpPaths[1], QString()); }},
        KeyCase{"jumpPath2NoKeyLiteral",
                {{"Jump Command", "Path2", "NoKey!"}},
                u("[ ジャンプコマンド情報２ ]\r\n"),
                [](auto& v) { EXPECT_EQ(v.jumpPaths[1], u("No")); }},
        KeyCase{"jumpPath1And3Empty",
                {{"Jump Command", "Path1", ""}, {"Jump Command", "Path3", ""}},
                u("[ ジャンプコマンド情報１ ] [ ジャンプコマンド情報３ ] "),
                [](auto& v) {
                    // Unlike Path2, Path1 and Path3 may not stay empty: both become "No", and both
                    // labels, each first on its line, end with a blank.
                    EXPECT_EQ(v.jumpPaths[0], u("No"));
                    EXPECT_EQ(v.jumpPaths[2], u("No"));
                }},
        KeyCase{"jumpPathKept",
                {{"Jump Command", "Path3", "/home/moe/絵"}},
                "",
                [](auto& v) { EXPECT_EQ(v.jumpPaths[2], u("/home/moe/絵")); }},
        // Scores: 16-bit whole numbers only.
        KeyCase{
            "scoresInRange",
            {{"Game", "Score1", "32767"}, {"Game", "Score2", "-5"}, {"Game", "Score3", "-32768"}},
            "",
            [](auto& v) {
                // Both 16-bit limits and negative values are accepted. A repaired score takes its
                // slot's default of 100, 50 or 10.
                EXPECT_EQ(v.highScore[0], 32767);
                EXPECT_EQ(v.highScore[1], -5);
                EXPECT_EQ(v.highScore[2], -32768);
            }},
        KeyCase{"scoreBeyond16Bits",
                {{"Game", "Score1", "70000"}},
                u("[ １位のゲームスコア ] "),
                [](auto& v) { EXPECT_EQ(v.highScore[0], 100); }},
        KeyCase{"scoreTrailingText",
                {{"Game", "Score2", "12abc"}},
                u("[ ２位のゲームスコア ] "),
                [](auto& v) { EXPECT_EQ(v.highScore[1], 50); }},
        KeyCase{"scoreNotANumber",
                {{"Game", "Score3", "abc"}},
                u("[ ３位のゲームスコア ] "),
                [](auto& v) { EXPECT_EQ(v.highScore[2], 10); }},
        KeyCase{"nameEmpty",
                {{"Game", "Name2", ""}},
                u("[ ２位のゲームネーム ]\r\n"),
                [](auto& v) { EXPECT_EQ(v.highName[1], u("ニャー")); }},
        KeyCase{"visibleSmallLetters",
                {{"Game", "Visible", "true"}},
                "",
                [](auto& v) { EXPECT_TRUE(v.gameVisible); }},
        KeyCase{"visibleOther",
                {{"Game", "Visible", "yes"}},
                u("[ その他のゲーム情報 ] "),
                [](auto& v) { EXPECT_FALSE(v.gameVisible); }},
        // Window state: 1 opens normal without a word; a state that is none of 0, 1, 2 is
        // repaired.
        KeyCase{"stateMinimised",
                {{"Size", "State", "1"}},
                "",
                [](auto& v) { EXPECT_EQ(v.windowState, 0); }},
        KeyCase{"stateMaximised",
                {{"Size", "State", "2"}},
                "",
                [](auto& v) { EXPECT_EQ(v.windowState, 2); }},
        KeyCase{"stateFive",
                {{"Size", "State", "5"}},
                kState,
                [](auto& v) { EXPECT_EQ(v.windowState, 0); }},
        KeyCase{"stateText",
                {{"Size", "State", "max"}},
                kState,
                [](auto& v) { EXPECT_EQ(v.windowState, 0); }},
        KeyCase{"stateEmpty",
                {{"Size", "State", ""}},
                kState,
                [](auto& v) { EXPECT_EQ(v.windowState, 0); }},
        // Geometry: sizes 0 or more; positions within the screen, else centred.
        KeyCase{"widthNegative",
                {{"Size", "Width", "-1"}},
                u("[ ウインドウサイズ（幅） ] "),
                [](auto& v) { EXPECT_EQ(v.width, 7668); }},
        // Beyond any window: repaired before it could reach a conversion to whole pixels.
        KeyCase{"sizeBeyondAnyWindow",
                {{"Size", "Width", QString(250, u'9')}, {"Size", "Height", "251658226"}},
                u("[ ウインドウサイズ（幅） ] [ ウインドウサイズ（高さ） ]\r\n"),
                [](auto& v) {
                    // Two hundred and fifty nines exceed any integer. The height is one more than
                    // 251658225, the largest width the next case keeps. Both fall back to the
                    // default 7668 by 5616, and their labels share one line of the list.
                    EXPECT_EQ(v.width, 7668);
                    EXPECT_EQ(v.height, 5616);
                }},
        KeyCase{"largestWindow",
                {{"Size", "Width", "251658225"}},
                "",
                [](auto& v) { EXPECT_EQ(v.width, 251658225); }},
        KeyCase{"sizeWithFraction",
                {{"Size", "Width", "9000.5"}, {"Size", "Height", "6000"}},
                "",
                [](auto& v) {
                    // A fractional size is kept as it is, neither rounded nor reported.
                    EXPECT_EQ(v.width, 9000.5);
                    EXPECT_EQ(v.height, 6000);
                }},
        KeyCase{"leftBeyondScreen",
                {{"Size", "Left", "28801"}},
                u("[ ウインドウ位置（Ｘ） ] "),
                [](auto& v) { EXPECT_EQ(v.left, 14400 - 3834); }},
        KeyCase{"leftJustBelowScreen",
                {{"Size", "Left", "28799"}},
                "",
                [](auto& v) { EXPECT_EQ(v.left, 28799); }},
        KeyCase{"leftNegative",
                {{"Size", "Left", "-15"}},
                u("[ ウインドウ位置（Ｘ） ] "),
                [](auto& v) { EXPECT_EQ(v.left, 10566); }},
        // The centred default follows the window's size just read: 14400 - 4500, 8100 - 3000.
        KeyCase{"positionCentredOnSize",
                {{"Size", "Width", "9001"},
                 {"Size", "Height", "6000"},
                 {"Size", "Left", ""},
                 {"Size", "Top", "16201"}},
                u("[ ウインドウ位置（Ｘ） ] [ ウインドウ位置（Ｙ） ]\r\n"),
                [](auto& v) {
                    // Left is empty and Top 16201 lies past the screen's 16200, so both are
                    // centred on the size just read. The odd width 9001 still gives a whole left
                    // of 9900.
                    EXPECT_EQ(v.left, 9900);
                    EXPECT_EQ(v.top, 5100);
                }},
        KeyCase{"displayModesAnyCase",
                {{"Option", "FileSize", "FALSE"}, {"Option", "Color", "fAlSe"}},
                "",
                [](auto& v) {
                    // True and False are read in any letter case, while other texts such as "1"
                    // are repaired to the default True. The unit keys must match their spelling
                    // exactly, so "kb" and "PX" are repaired.
                    EXPECT_FALSE(v.fileSizeVisible);
                    EXPECT_FALSE(v.colorVisible);
                }},
        KeyCase{"fileSizeOther",
                {{"Option", "FileSize", "1"}},
                u("[ ファイルサイズ表示部 ] "),
                [](auto& v) { EXPECT_TRUE(v.fileSizeVisible); }},
        KeyCase{"fileUnitSmallLetters",
                {{"Option", "FileKB", "kb"}},
                u("[ ファイル表示単位部 ]\r\n"),
                [](auto& v) { EXPECT_EQ(v.fileUnit, u("KB")); }},
        KeyCase{"fileUnitMB",
                {{"Option", "FileKB", "MB"}},
                "",
                [](auto& v) { EXPECT_EQ(v.fileUnit, u("MB")); }},
        KeyCase{"unitCapitals",
                {{"Option", "Unit", "PX"}},
                u("[ 画像サイズ単位 ]\r\n"),
                [](auto& v) { EXPECT_EQ(v.unit, u("Px")); }},
        KeyCase{
            "unitCm", {{"Option", "Unit", "cm"}}, "", [](auto& v) { EXPECT_EQ(v.unit, u("cm")); }},
        KeyCase{"zoomLeadingBlank",
                {{"Option", "Zoom", " 5"}},
                "",
                [](auto& v) { EXPECT_EQ(v.zoom, 5); }},
        KeyCase{"zoomSix",
                {{"Option", "Zoom", "6"}},
                u("[ 拡大率 ] "),
                [](auto& v) { EXPECT_EQ(v.zoom, 3); }},
        KeyCase{"fileTypeEmpty",
                {{"Option", "FileType", ""}},
                u("[ ファイルタイプ ]\r\n"),
                [](auto& v) { EXPECT_EQ(v.fileType, kDefaultFileType); }},
        KeyCase{"fileTypeKept",
                {{"Option", "FileType", "*.PNG;*.JPG"}},
                "",
                [](auto& v) { EXPECT_EQ(v.fileType, u("*.PNG;*.JPG")); }},
        // Timer: above 1 and below 60 seconds.
        KeyCase{"timerOne",
                {{"Option", "Timer", "1"}},
                kTimer,
                [](auto& v) { EXPECT_EQ(v.timerMs, 3000); }},
        KeyCase{"timerSixty",
                {{"Option", "Timer", "60"}},
                kTimer,
                [](auto& v) { EXPECT_EQ(v.timerMs, 3000); }},
        KeyCase{"timerFraction",
                {{"Option", "Timer", "1.5"}},
                "",
                [](auto& v) { EXPECT_EQ(v.timerMs, 1500); }},
        KeyCase{"timerRounded",
                {{"Option", "Timer", "2.0006"}},
                "",
                [](auto& v) { EXPECT_EQ(v.timerMs, 2001); }},
        KeyCase{"timerNumberThenText",
                {{"Option", "Timer", "59.9s"}},
                "",
                [](auto& v) { EXPECT_EQ(v.timerMs, 59900); }},
        KeyCase{"checkBoxTags",
                {{"Etc", "AllSize", "1"}, {"Etc", "BagCheck", "2"}},
                u("[ 破損チェックの有無 ]\r\n"),
                [](auto& v) {
                    // AllSize and BagCheck accept only "0" and "1"; "2" and a blank are repaired
                    // to "0". Both labels share the last line, and the bag-check label ends it.
                    EXPECT_EQ(v.allSize, u("1"));
                    EXPECT_EQ(v.bagCheck, u("0"));
                }},
        KeyCase{"allSizeBlank",
                {{"Etc", "AllSize", ""}},
                u("[ ファイルサイズの表示方法 ] "),
                [](auto& v) { EXPECT_EQ(v.allSize, u("0")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- whole files ---------------------------------------------------------------------------

TEST(SettingsLoad, OnlySpeedZeroRepairsEveryKey) {
    Load load;
    // The file holds only an invalid speed, so every other key is absent and repaired as well, and
    // the list comes out in kAllLabels' fixed order.
    const SettingsValues v = load(ProfileReader(QByteArray("[Words Speed]\r\nSpeed=0\r\n")));
    EXPECT_EQ(v.speed, 3);
    EXPECT_EQ(v.repairList, kAllLabels);
    EXPECT_TRUE(v.repairList.startsWith(u("[ 台詞スピード ] [ ペイントのパス ]\r\n")));
    EXPECT_TRUE(repairReportDue(v));
}

TEST(SettingsLoad, EmptyFileReportsAndMissingFileIsSilent) {
    Load load;
    const SettingsValues empty = load(ProfileReader(QByteArray()));
    // An empty file still counts as existing, so its full repair list is reported. An absent file,
    // below, gets the same list silently.
    EXPECT_TRUE(empty.fileExisted);
    EXPECT_EQ(empty.repairList, kAllLabels);
    EXPECT_TRUE(repairReportDue(empty));

    Load first;
    const SettingsValues none = first(ProfileReader());
    EXPECT_FALSE(none.fileExisted);
    EXPECT_EQ(none.repairList, kAllLabels);
    EXPECT_FALSE(repairReportDue(none));

    // The defaults of a first run; "No" is never looked for as a file.
    EXPECT_EQ(none.paintPath, u("/usr/bin/kolourpaint"));
    // With no program present, each paint candidate is asked about in this order, and the first is
    // still chosen.
    EXPECT_EQ(first.asked, QStringList({u("/usr/bin/kolourpaint"), u("/usr/bin/pinta"),
                                        u("/usr/bin/mtpaint"), u("/usr/bin/gimp")}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(none.jumpPaths[i], u("No"));
        EXPECT_EQ(none.launcher[i].path, u("No"));
        EXPECT_EQ(none.launcher[i].command, u("No"));
        // An unset slot counts as read, with no application.
        EXPECT_TRUE(none.launcher[i].commandRead);
        EXPECT_FALSE(none.launcher[i].appExists);
    }
    EXPECT_EQ(none.highScore, (std::array<qint16, 3>{100, 50, 10}));
    EXPECT_EQ(none.highName, (std::array<QString, 3>{u("ピクシー"), u("ニャー"), u("ハム")}));
    EXPECT_EQ(none.windowState, 0);
    // The default 7668 by 5616 window is centred on kScreen: (28800 - 7668) / 2 = 10566 and (16200
    // - 5616) / 2 = 5292.
    EXPECT_EQ(none.left, 10566);
    EXPECT_EQ(none.top, 5292);
    EXPECT_EQ(none.timerMs, 3000);
    // A first run makes no missing-application report, since "No" slots are never checked.
    EXPECT_TRUE(first.missing.empty());
}

TEST(SettingsLoad, LauncherWithMissingApplication) {
    Load load;
    load.present = {u("/apps/here")};
    const SettingsValues v =
        load(ProfileReader(QByteArray("[Launcher]\r\n"
                                      "Path1=/apps/gone\r\n"
                                      "Path2=/apps/here\r\n"
                                      "Command2=-o *\r\n"
                                      "Path3=No\r\n")));
    // Only the absent Path1 is reported, as zero-based slot 0.
    ASSERT_EQ(load.missing.size(), 1u);
    EXPECT_EQ(load.missing[0], std::make_pair(u("/apps/gone"), 0));

    // The dropped slot is reset to "No" in both keys. commandRead false shows that its command was
    // not taken from the file.
    EXPECT_EQ(v.launcher[0].path, u("No"));
    EXPECT_EQ(v.launcher[0].command, u("No"));
    EXPECT_FALSE(v.launcher[0].commandRead);
    EXPECT_FALSE(v.launcher[0].appExists);

    EXPECT_EQ(v.launcher[1].path, u("/apps/here"));
    EXPECT_EQ(v.launcher[1].command, u("-o *"));
    EXPECT_TRUE(v.launcher[1].appExists);

    // Slot three has no Command3 key, so its command is repaired to "No" yet counts as read, and
    // its label is reported.
    EXPECT_EQ(v.launcher[2].path, u("No"));
    EXPECT_EQ(v.launcher[2].command, u("No"));
    EXPECT_TRUE(v.launcher[2].commandRead);

    // The dropped slot's absent command is not reported; the third slot's is.
    EXPECT_FALSE(v.repairList.contains(u("ランチャー情報")));
    EXPECT_FALSE(v.repairList.contains(u("コマンドライン情報１")));
    EXPECT_FALSE(v.repairList.contains(u("コマンドライン情報２")));
    EXPECT_TRUE(v.repairList.contains(u("[ コマンドライン情報３ ]\r\n")));
    EXPECT_FALSE(load.asked.contains(u("No")));
}

TEST(SettingsBoxes, Texts) {
    // The repair list is appended verbatim after a fixed header, keeping its own CRLFs. The
    // missing-application text puts the path on a line of its own.
    EXPECT_EQ(repairReportText(u("[ 拡大率 ] [ ファイルタイプ ]\r\n")),
              u("『 Mofu.ini 』ファイルに以下の設定情報がないか、値が正しくありません。\r\n"
                "設定は初期の状態に修正されました。\r\n"
                "\r\n"
                "修正された設定情報 : \r\n"
                "[ 拡大率 ] [ ファイルタイプ ]\r\n"));
    EXPECT_EQ(kRepairReportTitle, u("設定情報ファイルの異常"));
    EXPECT_EQ(missingApplicationText(u("/opt/paint")),
              u("設定されているアプリケーション\r\n/opt/paintが見つかりません。"));
    EXPECT_EQ(kMissingApplicationTitle, u("読みこみエラー"));
}

TEST(SettingsNumbers, LeadingNumberAndWholeNumber) {
    struct Case {
        const char* text;
        double value;
        bool whole;
    };
    // numericValue reads a leading number after blanks or tabs: an optional sign, digits and at
    // most one point, stopping at the first other character. It gives 0 when no digit follows, as
    // in "- 3" or "+". isPlainWholeNumber needs the whole text to be such a number without a
    // point, so "1." and "3abc" fail.
    const Case cases[] = {
        {"3", 3, true},       {" 3", 3, true},      {"\t7", 7, true},      {"-5", -5, true},
        {"+2", 2, true},      {"1.5", 1.5, false},  {"1.", 1, false},      {".5", 0.5, false},
        {"-.5", -0.5, false}, {"3abc", 3, false},   {"1.5.2", 1.5, false}, {"abc", 0, false},
        {"", 0, false},       {"NoKey!", 0, false}, {"- 3", 0, false},     {"+", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settings_detail::numericValue(u(c.text)), c.value);
        EXPECT_EQ(settings_detail::isPlainWholeNumber(u(c.text)), c.whole);
    }
}

// ---- saving --------------------------------------------------------------------------------

// The file text that saving `live` produces.
QString savedText(const LiveSettings& live) {
    ProfileWriter writer;
    saveSettings(live, writer);
    // Formats looks only for ASCII lines, so decoding as UTF-8 is enough even where names are
    // written in another encoding.
    return QString::fromUtf8(writer.toBytes());
}

LiveSettings firstRunLive() {
    Load load;
    return liveSettingsFrom(load(ProfileReader()));
}

TEST(SettingsSave, Formats) {
    struct Case {
        const char* name;
        std::function<void(LiveSettings&)> change;
        // Each line is searched with a CRLF on both sides, so "Score1= 10" cannot match inside
        // "Score1= 100".
        QStringList lines;   // present, each a whole line
        QStringList absent;  // not present anywhere
    };
    // Speed 0 drops the whole [Words Speed] section. A non-negative Speed, Score, Zoom, AllSize or
    // BagCheck gets a blank where a minus sign would stand, while window bounds, State and Timer
    // have none. Booleans are written True and False.
    const Case cases[] = {
        {"noSpeedTicked", [](LiveSettings& l) { l.speed = 0; }, {}, {"[Words Speed]", "Speed="}},
        {"speedOne", [](LiveSettings& l) { l.speed = 1; }, {"Speed= 1"}, {}},
        {"scores",
         [](LiveSettings& l) {
             // Zero also gets the leading blank, and 32767 is the largest 16-bit score.
             l.highScore = {0, -5, 32767};
         },
         {"Score1= 0", "Score2=-5", "Score3= 32767"},
         {}},
        {"visible", [](LiveSettings& l) { l.gameVisible = true; }, {"Visible=True"}, {}},
        {"normalWithFraction",
         [](LiveSettings& l) {
             l.left = 3838.5;
             l.top = 0;
             l.width = 9000;
             l.height = 6015;
         },
         {"Left=3838.5", "Top=0", "Width=9000", "Height=6015", "State=0"},
         {}},
        // Maximised or minimised, the normal bounds are kept, never the default size.
        {"maximisedKeepsTheNormalBounds",
         [](LiveSettings& l) {
             l.windowState = 2;
             l.left = 1500;
             l.top = 1200;
             l.width = 13500;
             l.height = 10500;
         },
         {"Left=1500", "Top=1200", "Width=13500", "Height=10500", "State=2"},
         {"Width=7668", "Height=5616"}},
        {"minimisedKeepsTheNormalBounds",
         [](LiveSettings& l) {
             l.windowState = 1;
             l.left = 3838.5;
             l.top = 0;
             l.width = 9135;
             l.height = 6690;
         },
         {"Left=3838.5", "Top=0", "Width=9135", "Height=6690", "State=1"},
         {"Width=7668", "Height=5616"}},
        {"displayModes",
         [](LiveSettings& l) {
             l.fileSizeVisible = false;
             l.colorVisible = false;
             l.fileUnit = "MB";
             l.unit = "cm";
             l.zoom = 5;
         },
         {"FileSize=False", "FileKB=MB", "Color=False", "Unit=cm", "Zoom= 5"},
         {}},
        // A fraction read from the file is kept: cut, 1.5 would come back as a repaired 1.
        {"timerFractionKept", [](LiveSettings& l) { l.timerMs = 1500; }, {"Timer=1.5"}, {}},
        {"timerWhole", [](LiveSettings& l) { l.timerMs = 59000; }, {"Timer=59"}, {}},
        {"checkBoxes",
         [](LiveSettings& l) {
             l.allSize = "1";
             l.bagCheck = "0";
         },
         {"Version=180", "AllSize= 1", "BagCheck= 0"},
         {}},
    };
    // Each case starts from fresh first-run settings, so no change carries over to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSettings live = firstRunLive();
        c.change(live);
        const QString text = savedText(live);
        for (const QString& line : c.lines)
            EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + line + QStringLiteral("\r\n")))
                << line.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(text.contains(part)) << part.toStdString();
    }
}

// The first run's file, byte for byte. The names are spelled as their CP932 bytes so that the
// check does not lean on the converter that wrote them.
TEST(SettingsSave, FirstRunFileBytes) {
    // Sections are separated by one empty line, and every line ends in CRLF. The default timer of
    // 3000 ms is written in seconds as 3.
    const QByteArray expected =
        "[Words Speed]\r\n"
        "Speed= 3\r\n"
        "\r\n"
        "[MsPaint]\r\n"
        "Path=/usr/bin/kolourpaint\r\n"
        "\r\n"
        "[Jump Command]\r\n"
        "Path1=No\r\n"
        "Path2=No\r\n"
        "Path3=No\r\n"
        "\r\n"
        "[Launcher]\r\n"
        "Path1=No\r\n"
        "Command1=No\r\n"
        "Path2=No\r\n"
        "Command2=No\r\n"
        "Path3=No\r\n"
        "Command3=No\r\n"
        "\r\n"
        "[Game]\r\n"
        "Score1= 100\r\n"
        "Name1=\x83\x73\x83\x4E\x83\x56\x81\x5B\r\n"  // ピクシー
        "Score2= 50\r\n"
        "Name2=\x83\x6A\x83\x83\x81\x5B\r\n"  // ニャー
        "Score3= 10\r\n"
        "Name3=\x83\x6E\x83\x80\r\n"  // ハム
        "Visible=False\r\n"
        "\r\n"
        "[Size]\r\n"
        "Left=10566\r\n"
        "Top=5292\r\n"
        "Width=7668\r\n"
        "Height=5616\r\n"
        "State=0\r\n"
        "\r\n"
        "[Option]\r\n"
        "FileSize=True\r\n"
        "FileKB=KB\r\n"
        "Color=True\r\n"
        "Unit=Px\r\n"
        "Zoom= 3\r\n"
        "FileType=*.BMP;*.RLE;*.GIF;*.XBM;*.JPE;*.JPG;*.JPEG;*.JFIF;*.EMF;*.WMF;*.XIF;*.ICO;*.CUR;"
        "*.ANI;*.PNG;*.TIF;*.TIFF;*.WEBP;*.AVIF;*.HEIC;*.HEIF;*.JXL\r\n"
        "Timer=3\r\n"
        "\r\n"
        "[Etc]\r\n"
        "Version=180\r\n"
        "AllSize= 0\r\n"
        "BagCheck= 0\r\n";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(kSettingsFileName);
    // saveSettingsFile reports through a result whose ok() must hold before the bytes are read
    // back.
    ASSERT_TRUE(saveSettingsFile(path, firstRunLive()).ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

// Every value that the file keeps, compared one by one.
void expectSameSettings(const LiveSettings& back, const LiveSettings& live) {
    // Launcher commandRead and appExists are not compared, since the file keeps only each slot's
    // path and command.
    EXPECT_EQ(back.speed, live.speed);
    EXPECT_EQ(back.paintPath, live.paintPath);
    EXPECT_EQ(back.jumpPaths, live.jumpPaths);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.launcher[i].path, live.launcher[i].path) << i;
        EXPECT_EQ(back.launcher[i].command, live.launcher[i].command) << i;
    }
    EXPECT_EQ(back.highScore, live.highScore);
    EXPECT_EQ(back.highName, live.highName);
    EXPECT_EQ(back.gameVisible, live.gameVisible);
    EXPECT_EQ(back.windowState, live.windowState);
    EXPECT_EQ(back.left, live.left);
    EXPECT_EQ(back.top, live.top);
    EXPECT_EQ(back.width, live.width);
    EXPECT_EQ(back.height, live.height);
    EXPECT_EQ(back.fileSizeVisible, live.fileSizeVisible);
    EXPECT_EQ(back.fileUnit, live.fileUnit);
    EXPECT_EQ(back.colorVisible, live.colorVisible);
    EXPECT_EQ(back.unit, live.unit);
    EXPECT_EQ(back.zoom, live.zoom);
    EXPECT_EQ(back.fileType, live.fileType);
    EXPECT_EQ(back.timerMs, live.timerMs);
    EXPECT_EQ(back.allSize, live.allSize);
    EXPECT_EQ(back.bagCheck, live.bagCheck);
}

TEST(SettingsSave, RoundTrip) {
    LiveSettings live;
    // These values sit at the edges of what loads without a repair: a width of 0, a top equal to
    // the screen height, a fractional left, an empty second jump path, a real path with command
    // "No", and the score 32767.
    live.speed = 1;
    live.paintPath = u("/opt/お絵かき/paint");
    live.jumpPaths = {u("/home/moe/写真/"), QString(), u("No")};
    live.launcher = {LauncherSlot{u("/usr/bin/viewer"), u("--open \"*\"")},
                     LauncherSlot{u("No"), u("No")}, LauncherSlot{u("/usr/bin/editor"), u("No")}};
    live.highScore = {32767, 0, -12};
    live.highName = {u("モフ"), u("NoKey!"), u("ハム")};  // the marker's text, as a name
    live.gameVisible = true;
    live.windowState = 0;
    live.left = 3838.5;
    live.top = 16200;
    live.width = 0;
    live.height = 9000;
    live.fileSizeVisible = false;
    live.fileUnit = u("B");
    live.colorVisible = false;
    live.unit = u("cm");
    live.zoom = 1;
    live.fileType = u("*.PNG");
    live.timerMs = 59000;
    live.allSize = u("1");
    live.bagCheck = u("1");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(kSettingsFileName);
    // An older file is replaced as a whole.
    ASSERT_TRUE(saveSettingsFile(path, firstRunLive()).ok());
    ASSERT_TRUE(saveSettingsFile(path, live).ok());

    Load load;
    // Both launcher paths are present, so no slot is dropped and nothing is reported.
    load.present = {u("/usr/bin/viewer"), u("/usr/bin/editor")};
    const SettingsValues v = load(ProfileReader::fromFile(path));
    EXPECT_EQ(v.repairList, QString());
    EXPECT_TRUE(load.missing.empty());
    const LiveSettings back = liveSettingsFrom(v);

    expectSameSettings(back, live);

    // Saved while maximised: opens maximised, restoring to the normal bounds it had; saved
    // while minimised: opens normal at them.
    for (const int state : {2, 1}) {
        SCOPED_TRACE(state);
        live.windowState = state;
        ASSERT_TRUE(saveSettingsFile(path, live).ok());
        const SettingsValues v = load(ProfileReader::fromFile(path));
        EXPECT_EQ(v.repairList, QString());
        EXPECT_EQ(v.windowState, state == 2 ? 2 : 0);
        EXPECT_EQ(v.left, live.left);
        EXPECT_EQ(v.top, live.top);
        EXPECT_EQ(v.width, live.width);
        EXPECT_EQ(v.height, live.height);
    }
}

TEST(SettingsSave, ReadOnlyFileIsRefusedAndKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(kSettingsFileName);
    const QByteArray old("[Words Speed]\r\nSpeed= 5\r\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    // files::setAttributes marks the file read-only before the save is tried.
    ASSERT_TRUE(files::setAttributes(path, files::AttrReadOnly).ok());

    // The save fails with ErrPathFileAccess instead of replacing the file.
    EXPECT_EQ(saveSettingsFile(path, firstRunLive()).error, ErrPathFileAccess);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    // Nothing was left beside it either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{kSettingsFileName});
}

// ---- whatever is saved reads back ---------------------------------------------------------
//
// Random values for every key (Japanese that fits CP932 and text that does not, quotes and
// blanks at the ends, control characters and line breaks, long paths) go through the real file
// and come back unchanged.

class RandomText {
public:
    // A fixed seed makes each trial repeatable, and the SCOPED_TRACE in the test prints the seed
    // of a failing trial.
    explicit RandomText(unsigned seed) : rng_(seed) {}

    // uniform_int_distribution includes both ends.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool coin() { return between(0, 1) == 1; }

    // A text of pieces that each stress one rule of the file.
    QString text(bool mayBeEmpty) {
        // The pieces include "mofu-escaped:" and "%0A" as they stand. A round trip therefore shows
        // that no such prefix or percent sequence is given a meaning on reading.
        static const QStringList pieces = {
            QStringLiteral("a"),
            QStringLiteral("Z9"),
            QStringLiteral("/home/moe/"),
            QStringLiteral("ハム"),
            QStringLiteral("表"),
            QStringLiteral("ゾーン"),
            QStringLiteral("ﾃｽﾄ"),
            QStringLiteral("①"),
            QStringLiteral("♥"),
            QStringLiteral("é"),
            QStringLiteral("😀"),
            QStringLiteral("\u301C"),
            QStringLiteral("\""),
            QStringLiteral(" "),
            QStringLiteral("\t"),
            QStringLiteral("\u3000"),
            QStringLiteral("\r\n"),
            QStringLiteral("\n"),
            QStringLiteral("\r"),
            QString(QChar(0)),
            QStringLiteral("\x01"),
            QStringLiteral("\x7f"),
            QStringLiteral("%"),
            QStringLiteral("%0A"),
            QStringLiteral(";"),
            QStringLiteral("="),
            QStringLiteral("[x]"),
            QStringLiteral("*"),
            QStringLiteral("mofu-escaped:"),
        };
        // Mostly short, now and then a long path.
        const int count = between(0, 9) == 0 ? between(100, 700) : between(mayBeEmpty ? 0 : 1, 8);
        // One draw in ten gives 100 to 700 pieces. Otherwise the count is 0 to 8, or 1 to 8 when
        // the text may not be empty.
        QString out;
        for (int i = 0; i < count; ++i)
            out += pieces[between(0, int(pieces.size()) - 1)];
        return out;
    }

private:
    std::mt19937 rng_;
};

LiveSettings randomLive(RandomText& r, QSet<QString>* applications) {
    LiveSettings l;
    l.speed = r.between(1, 5);
    l.paintPath = r.text(false);
    l.jumpPaths = {r.text(false), r.text(true), r.text(false)};
    for (LauncherSlot& slot : l.launcher) {
        // Half the slots are unset in both keys, the form a first run saves.
        if (r.coin()) {
            slot = {kSlotNotSet, kSlotNotSet};
            continue;
        }
        slot.path = r.text(false);
        // A path equal to the marker would read back as an unset slot, so a '!' makes it differ.
        if (slot.path == kSlotNotSet) slot.path += u'!';
        // Every launcher path is recorded, so the loader finds its application and keeps the slot.
        applications->insert(slot.path);
        slot.command = r.coin() ? kSlotNotSet : r.text(false);
    }
    for (int i = 0; i < 3; ++i) {
        l.highScore[i] = static_cast<qint16>(r.between(-32768, 32767));
        l.highName[i] = r.text(false);
    }
    l.gameVisible = r.coin();
    l.windowState = r.coin() ? 0 : 2;  // a saved 1 reads back as 0
    // Sizes run from 0 to 200000 in halves, far below the largest accepted size. Positions run
    // from 0 to the screen's width or height in halves.
    l.width = r.between(0, 400000) / 2.0;
    l.height = r.between(0, 400000) / 2.0;
    l.left = r.between(0, int(kScreen.width) * 2) / 2.0;
    l.top = r.between(0, int(kScreen.height) * 2) / 2.0;
    l.fileSizeVisible = r.coin();
    l.fileUnit = QStringList{"B", "KB", "MB"}[r.between(0, 2)];
    l.colorVisible = r.coin();
    l.unit = r.coin() ? QStringLiteral("Px") : QStringLiteral("cm");
    l.zoom = r.between(1, 5);
    l.fileType = r.text(false);
    // The timer stays strictly between 1000 and 60000 ms, since 1 and 60 seconds would be
    // repaired.
    l.timerMs = r.between(1001, 59999);
    l.allSize = r.coin() ? QStringLiteral("1") : QStringLiteral("0");
    l.bagCheck = r.coin() ? QStringLiteral("1") : QStringLiteral("0");
    return l;
}

TEST(SettingsRoundTrip, EveryValueWrittenReadsBackTheSame) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(kSettingsFileName);
    // The same path is reused, so each save replaces the previous trial's file.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        RandomText random(seed);
        QSet<QString> applications;
        const LiveSettings live = randomLive(random, &applications);
        ASSERT_TRUE(saveSettingsFile(path, live).ok());

        const SettingsValues v =
            loadSettings(ProfileReader::fromFile(path), kScreen,
                         [&](const QString& p) { return applications.contains(p); }, {});
        // ASSERT stops at the first seed with a repair, before the value-by-value comparison runs.
        ASSERT_EQ(v.repairList, QString());
        expectSameSettings(liveSettingsFrom(v), live);
    }
}

}  // namespace
}  // namespace mofu
