// The settings file: any bytes are read and repaired without harm, and what the program then
// writes at exit reads back as the same values, with nothing to repair.

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "platform/profile.h"
#include "settings/settings.h"

namespace {

using namespace mofu;

const ScreenTwips kScreen{1920 * kTwipsPerPixel, 1080 * kTwipsPerPixel};

SettingsValues load(const QByteArray& bytes) {
    // Every named application exists, so the launcher slots are kept and written back.
    return loadSettings(ProfileReader(bytes), kScreen,
                        [](const QString& path) { return !path.isEmpty(); }, {});
}

template <typename T>
QString shown(const T& value) {
    if constexpr (std::is_same_v<T, QString>)
        return u'"' + value + u'"';
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else
        return QString::number(value);
}

// The fields that differ between the values read first and those read back.
QStringList differences(const SettingsValues& a, const SettingsValues& b) {
    QStringList out;
    auto same = [&out](const char* name, const auto& x, const auto& y) {
        if (!(x == y)) out << QStringLiteral("%1: %2 became %3").arg(name, shown(x), shown(y));
    };
    same("Speed", a.speed, b.speed);
    same("MsPaint Path", a.paintPath, b.paintPath);
    for (int i = 0; i < 3; ++i) {
        same("Jump Path", a.jumpPaths[i], b.jumpPaths[i]);
        same("Launcher Path", a.launcher[i].path, b.launcher[i].path);
        same("Launcher Command", a.launcher[i].command, b.launcher[i].command);
        same("Game Score", a.highScore[i], b.highScore[i]);
        same("Game Name", a.highName[i], b.highName[i]);
    }
    same("Visible", a.gameVisible, b.gameVisible);
    same("State", a.windowState, b.windowState);
    if (a.windowState == 0) {  // a maximised window stores the default bounds by design
        same("Width", a.width, b.width);
        same("Height", a.height, b.height);
        same("Left", a.left, b.left);
        same("Top", a.top, b.top);
    }
    same("FileSize", a.fileSizeVisible, b.fileSizeVisible);
    same("FileKB", a.fileUnit, b.fileUnit);
    same("Color", a.colorVisible, b.colorVisible);
    same("Unit", a.unit, b.unit);
    same("Zoom", a.zoom, b.zoom);
    same("FileType", a.fileType, b.fileType);
    same("Timer", a.timerMs, b.timerMs);
    same("AllSize", a.allSize, b.allSize);
    same("BagCheck", a.bagCheck, b.bagCheck);
    if (!b.repairList.isEmpty()) out << QStringLiteral("repaired on reading back: ") + b.repairList;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mofu::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SettingsValues first =
        load(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    ProfileWriter writer;
    saveSettings(liveSettingsFrom(first), writer);
    const SettingsValues second = load(writer.toBytes());
    const QStringList lost = differences(first, second);
    if (!lost.isEmpty()) mofu::fuzz::broken(lost.join(QStringLiteral("; ")));
    return 0;
}
