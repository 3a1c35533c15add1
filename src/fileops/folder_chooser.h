#pragma once
// The folder chooser's behaviour: opening it for a copy or a move, its drive and folder
// changes, the jump buttons, and the rule that offers Copy and Move only for another folder.

#include <QObject>
#include <QString>

#include "window/context.h"

namespace mofu {

class Form3;

class FolderChooser : public QObject {
    Q_OBJECT
public:
    enum class Mode { Copy, Move };

    FolderChooser(MainContext& context, Form3& form, QObject* parent = nullptr);

    // Shows the chooser at the current folder, locking the main window.
    void open(Mode mode);
    // Hides the chooser and gives the main window back: every way out ends here.
    void close();

    // The folder that copies and moves write into, ending in "/".
    QString destination() const;

    // The dialog, its controls made and wired.
    Form3& form();

signals:
    // The dialog's copy and move buttons.
    void copyChosen();
    void moveChosen();

private:
    void wire();
    void driveChanged(const QString& root);
    void folderChanged(const QString& path);
    void jump(int index);
    void applyRule();

    MainContext& x_;
    Form3& form_;
    bool driveReady_ = true;
    bool wired_ = false;
};

}  // namespace mofu
