#pragma once
#include <QFont>

namespace mofu {

// The program's Japanese proportional gothic font, through a substitution list of the
// gothic faces found on Linux desktops.
QFont uiFont(qreal pointSize = 9, bool bold = false);

}  // namespace mofu
