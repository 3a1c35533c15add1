#pragma once
#include <QFont>

#include <functional>

namespace mofu {

// The program's Japanese proportional gothic font, through a substitution list of the
// gothic faces found on Linux desktops.
QFont uiFont(qreal pointSize = 9, bool bold = false);

// Runs `work` with the application's font lent as `font`. Some of Qt's text objects lay out
// their empty text in the application's font before they take their widget's (a line edit when
// made, a label that takes the focus when polished); lent the widget's font for that moment,
// they load no face the widget never shows, nor that face's list of stand-ins.
void withApplicationFont(const QFont& font, const std::function<void()>& work);

}  // namespace mofu
