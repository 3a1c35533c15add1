#pragma once
#include <QString>

namespace mofu {

// The line separator of the balloon and of message boxes: CR LF.
inline const QString LineBreak = QStringLiteral("\r\n");

}  // namespace mofu
