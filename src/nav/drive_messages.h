#pragma once
// What the mascot says when a volume cannot be read, by its drive type.

#include <QString>

namespace mofu {

// After a drive change to a volume that is not ready; `driveName` is the drive list's name.
QString driveFailureLine(int driveType, const QString& driveName);

// After a jump to a path on a volume that is not ready; `drive` names the path's volume.
QString jumpDriveFailureLine(int driveType, const QString& drive);

}  // namespace mofu
