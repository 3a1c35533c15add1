#pragma once
// The settings file "Mofu.ini": reading it at start-up (every value tested, a missing or bad one
// replaced by its default and named in the repair report) and writing it from the live values
// when the user confirms the exit. Pure logic: the window applies the values and shows the boxes.

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

#include "platform/errors.h"

namespace mofu {

class ProfileReader;
class ProfileWriter;

// The settings file's name in the program's folder.
inline const QString kSettingsFileName = QStringLiteral("Mofu.ini");

// The "not set" marker of the jump and launcher slots.
inline const QString kSlotNotSet = QStringLiteral("No");

// The file list's pattern on a first run.
inline const QString kDefaultFileType = QStringLiteral(
    "*.BMP;*.RLE;*.GIF;*.XBM;*.JPE;*.JPG;*.JPEG;*.JFIF;*.EMF;*.WMF;*.XIF;*.ICO;*.CUR;*.ANI;"
    "*.PNG;*.TIF;*.TIFF;*.WEBP;*.AVIF;*.HEIC;*.HEIF;*.JXL");

// The window's size on a first run, in twips.
inline constexpr double kDefaultWindowWidth = 7668;
inline constexpr double kDefaultWindowHeight = 5616;

// Window geometry in the file is in twips; the screen counts in logical pixels.
inline constexpr int kTwipsPerPixel = 15;

// The largest window width or height that the file may hold: the toolkit's limit of 16777215
// pixels. Larger values are repaired like negative ones.
inline constexpr double kMaxWindowTwips = 16777215.0 * kTwipsPerPixel;

// The screen's size in twips.
struct ScreenTwips {
    double width = 0;
    double height = 0;
};

// One launcher slot as loaded.
struct LauncherSetting {
    QString path;              // the application, or "No"
    QString command;           // the command-line template, or "No"
    bool appExists = false;    // the application was found: its icon goes on the button
    bool commandRead = false;  // false when the slot was dropped because its application is gone
};

// Every value as the loader applies it, after repair.
struct SettingsValues {
    int speed = 3;  // 1 (fastest) to 5
    QString paintPath;
    std::array<QString, 3> jumpPaths;
    std::array<LauncherSetting, 3> launcher;
    std::array<qint16, 3> highScore{};
    std::array<QString, 3> highName;
    bool gameVisible = false;
    int windowState = 0;  // 0 normal or 2 maximised; a stored 1 (minimised) opens normal
    double width = kDefaultWindowWidth;  // twips; with state 2 these are the restored bounds
    double height = kDefaultWindowHeight;
    double left = 0;
    double top = 0;
    bool fileSizeVisible = true;  // numbers rather than the gauge
    QString fileUnit;             // "B", "KB" or "MB"
    bool colorVisible = true;     // numbers rather than the bars
    QString unit;                 // "Px" or "cm"
    int zoom = 3;                 // 1 to 5
    QString fileType;
    int timerMs = 3000;  // slide-show interval
    QString allSize;     // "0" or "1"
    QString bagCheck;    // "0" or "1"

    // The labels of the repaired keys, in reading order; some end with CR LF.
    QString repairList;
    // Whether there was a settings file at all (on a first run nothing is reported).
    bool fileExisted = false;
};

// Whether an application path exists as a file (normal or hidden).
using ApplicationExists = std::function<bool(const QString& path)>;
// Told about a launcher application that has gone; `slot` is the button's position 0 to 2. The
// caller shows the "読みこみエラー" box (missingApplicationText).
using MissingApplication = std::function<void(const QString& path, int slot)>;

// Reads every key in the file's reading order, repairs what is missing or invalid and returns
// the values to apply. `applicationExists` tests the launcher applications and picks the default
// paint program; `onMissingApplication` is called, in order, for each launcher slot whose
// application no longer exists.
SettingsValues loadSettings(const ProfileReader& file, const ScreenTwips& screen,
                            const ApplicationExists& applicationExists,
                            const MissingApplication& onMissingApplication);

// The paint program stored when the file names none: the first one installed of a short list.
QString defaultPaintPath(const ApplicationExists& exists);

// Whether the repair report box is due: a file was there and something in it was repaired.
bool repairReportDue(const SettingsValues& values);

inline const QString kRepairReportTitle = QStringLiteral("設定情報ファイルの異常");
// The repair report box's text for a repair list.
QString repairReportText(const QString& repairList);

inline const QString kMissingApplicationTitle = QStringLiteral("読みこみエラー");
// The text of the box about a launcher application that is gone.
QString missingApplicationText(const QString& path);

// The live values that the exit writes, as the window holds them.
struct LauncherSlot {
    QString path;
    QString command;
};

struct LiveSettings {
    int speed = 3;  // the ticked speed item; 0 when none is ticked (nothing is written)
    QString paintPath;
    std::array<QString, 3> jumpPaths;
    std::array<LauncherSlot, 3> launcher;
    std::array<qint16, 3> highScore{};
    std::array<QString, 3> highName;
    bool gameVisible = false;
    int windowState = 0;  // 0 normal, 1 minimised, 2 maximised
    // The window's normal (restored) frame, twips, in every state: a maximised or minimised
    // window comes back to it. Where the platform cannot tell a position, the one loaded.
    double left = 0;
    double top = 0;
    double width = kDefaultWindowWidth;
    double height = kDefaultWindowHeight;
    bool fileSizeVisible = true;
    QString fileUnit;
    bool colorVisible = true;
    QString unit;
    int zoom = 3;
    QString fileType;
    int timerMs = 3000;
    QString allSize;
    QString bagCheck;
};

// The live state that applying `values` produces.
LiveSettings liveSettingsFrom(const SettingsValues& values);

// Puts the keys into `writer` in the file's writing order, with the file's number formats.
void saveSettings(const LiveSettings& live, ProfileWriter& writer);

// Replaces the settings file at `iniPath` as a whole. A read-only file is refused with 75 and
// left as it is (the caller shows the write-error box); a failed write is returned as well.
Status saveSettingsFile(const QString& iniPath, const LiveSettings& live);

namespace settings_detail {
// The number that the text begins with, read as a decimal: leading blanks skipped, an optional
// sign, digits, an optional point and digits. Anything else, or nothing, reads as 0.
double numericValue(const QString& text);
// The text is a whole number and nothing else: an optional sign and digits.
bool isPlainWholeNumber(const QString& text);
// A decimal without a leading blank; a fraction only when there is one ("3838.5", "-5").
QString decimalText(double value);
// A number with a leading blank when it is 0 or more (" 3"), a minus sign otherwise ("-5").
QString signedNumberText(double value);
}  // namespace settings_detail

}  // namespace mofu
