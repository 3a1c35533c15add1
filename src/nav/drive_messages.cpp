#include "nav/drive_messages.h"

#include "platform/services.h"
#include "speech/speech_engine.h"

namespace mofu {

namespace {

QString fixedDriveLine(QString name) {
    // The volume is named by its mount point; the separator that followed the drive name is
    // the path's own "/".
    if (!name.endsWith('/')) name += '/';
    return QStringLiteral("*03このハードディスク ( ") + literalSpeech(name) +
           QStringLiteral(" ) は、*Re*07切り離されて使用できないみたい。");
}

const QString removableLine =
    QStringLiteral("*03フロッピーディスク等の準備ができてないみたい。*Re*07もう一度確認してね。");
const QString cdRomLine = QStringLiteral(
    "*03ＣＤ－ＲＯＭがドライブに正しくセットされて無いみたい。*Re*"
    "07もう一度ＣＤ－ＲＯＭが入っているか確認してみてね。");
const QString ramDiskLine = QStringLiteral(
    "*15あれぇ～？このドライブってもしかしてＲＡＭディスクぅ～？*Re*01*Wa懐かしぃなぁ～……。*Re*07*"
    "Wa…ってごめん…。ＲＡＭディスクが準備されてないみたいだよ。");
const QString unknownLine = QStringLiteral(
    "*09…このドライブなんだろう？*Re*07…とりあえず、デバイスの準備がされてないみたいだよ。");

}  // namespace

QString driveFailureLine(int driveType, const QString& driveName) {
    switch (driveType) {
        case DriveRemovable:
            return removableLine;
        case DriveFixed:
            return fixedDriveLine(driveName);
        case DriveCdRom:
            return cdRomLine;
        case DriveRamDisk:
            return ramDiskLine;
        default:
            return unknownLine;
    }
}

QString jumpDriveFailureLine(int driveType, const QString& drive) {
    switch (driveType) {
        case DriveNoRoot:
            return QStringLiteral("*03…そのドライブは存在しないから、*07読みこむ事はできないよ。");
        case DriveRemote:
            return QStringLiteral(
                "*04ありゃりゃ…*03このドライブはネットワークドライブだから、*Re*"
                "07設定する事はできないんだ。");
        default:
            return driveFailureLine(driveType, drive);
    }
}

}  // namespace mofu
