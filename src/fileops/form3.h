#pragma once
// The folder chooser: the destination folder for copying or moving the selected files.

#include <QDialog>
#include <array>

class QPushButton;

namespace mofu {

class ClickLabel;
class DriveList;
class FileList;
class FolderList;
class PicButton;
class Volumes;

// The dialog is made with the main window; its controls, which nothing needs before it opens,
// are made by build().
class Form3 : public QDialog {
    Q_OBJECT
public:
    explicit Form3(Volumes* volumes, QWidget* parent = nullptr);

    // Makes the controls, once; every pointer below is set after it.
    void build();
    bool built() const { return drive1 != nullptr; }

    DriveList* drive1 = nullptr;
    FolderList* dir1 = nullptr;
    FileList* file1 = nullptr;
    ClickLabel* label1 = nullptr;
    std::array<PicButton*, 3> command2{};  // the main window's jump paths
    QPushButton* copyCommand = nullptr;
    QPushButton* idouCommand = nullptr;
    QPushButton* command1 = nullptr;  // cancel

private:
    Volumes* volumes_;
};

}  // namespace mofu
