#pragma once
// The settings dialog's behaviour: filling it from the live state, the OK rule, browsing for
// an application, and applying the values to the running program.

#include <QObject>

#include "launcher/settings_rules.h"
#include "window/context.h"

namespace mofu {

class Form2;
class Form4;

class SettingsDialog : public QObject {
    Q_OBJECT
public:
    SettingsDialog(MainContext& context, Form4& form, Form2& fullView, QObject* parent = nullptr);

    // Fills every field from the live state and shows the dialog; the main window stays
    // locked until OK or Cancel.
    void open();
    // OK: applies the values, then closes.
    void accept();
    // Cancel: closes, applying nothing.
    void reject();

    // Enables OK exactly when the values can be applied.
    void checkOk();
    // Ticks every file type.
    void tickAll();
    // Lets the user choose the application of slot `index`.
    void browse(int index);

    // The dialog, its controls made and wired.
    Form4& form();

private:
    void wire();
    FileTypeTicks ticks() const;
    void setSlotEditable(int index, bool editable);
    void close();

    MainContext& x_;
    Form4& form_;
    Form2& fullView_;
    bool wired_ = false;
};

}  // namespace mofu
