#pragma once
// The help texts the mascot says when a control of the main window is pressed with the right
// button: one table for the whole window, keyed by the controls' object names.

#include <QString>

namespace mofu {

// The help text of the control named `objectName` (array elements as "Command20(2)"), or an
// empty string for a control that has none. `sizeTotalShown` picks the file-size label's text:
// whether it shows the total of every selected file rather than the picture on show;
// `deletedToTrash` the delete button's: whether deleted files go to the trash.
QString helpText(const QString& objectName, bool sizeTotalShown = false,
                 bool deletedToTrash = false);

}  // namespace mofu
