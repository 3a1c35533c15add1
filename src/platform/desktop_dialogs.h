#pragma once
// Message boxes, input boxes and the open-file dialog on Qt's own dialogs.

#include "platform/services.h"

namespace mofu {

class DesktopDialogs : public Dialogs {
public:
    MsgResult messageBox(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                         MsgButtons buttons, bool systemModal = false) override;
    QString inputBox(QWidget* parent, const QString& title, const QString& prompt,
                     const QString& initial) override;
    QString openFile(QWidget* parent, const QString& title, const QString& initialFile,
                     const QString& filter) override;
};

}  // namespace mofu
