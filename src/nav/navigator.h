#pragma once
// The navigator of the main window: drive, folder and file-list changes, the selection update
// with its count, select all / none / invert, Enter in the list and the re-reading ReLoad.

#include <QObject>
#include <QString>

#include "window/context.h"

namespace mofu {

class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(MainContext& context, QObject* parent = nullptr);

    // Moves the drive list, the folder list and the file list to `folder` (an existing
    // folder), as the start-up, a jump and a dropped folder do. Returns the error of a volume
    // that is not ready (68), otherwise 0.
    int goTo(const QString& folder);

    // Re-reads the file list; when its folder has gone, says so and goes to the program's folder.
    void reLoad();

    enum class Walk { All, None, Invert };
    void selectWalk(Walk walk);

    bool listClickOn() const { return listClickOn_; }

    // The selection update, run for every click notification of the file list.
    void selectionUpdate();

    // Shows `name` of the current folder: selects it in the file list, or shows it unlisted
    // where the pattern hides it.
    void showFile(const QString& name);

    // Shows `name` of the current folder, which the list's pattern hides (a picture named on
    // the command line), with the buttons of a shown picture; the selection stays empty.
    void showUnlisted(const QString& name);

private:
    void driveChanged(const QString& root);
    void folderChanged(const QString& path);
    void fileFolderChanged();
    void goToAppFolder();
    void enablePictureButtons();  // the buttons of a picture on show

    MainContext& x_;
    bool listClickOn_ = true;
    bool failingOver_ = false;
    bool settingDrive_ = false;  // goTo moves the drive list itself
};

}  // namespace mofu
