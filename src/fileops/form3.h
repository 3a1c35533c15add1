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

class Form3 : public QDialog {
    Q_OBJECT
public:
    explicit Form3(Volumes* volumes, QWidget* parent = nullptr);

    DriveList* drive1 = nullptr;
    FolderList* dir1 = nullptr;
    FileList* file1 = nullptr;
    ClickLabel* label1 = nullptr;
    std::array<PicButton*, 3> command2{};  // the main window's jump paths
    QPushButton* copyCommand = nullptr;
    QPushButton* idouCommand = nullptr;
    QPushButton* command1 = nullptr;  // cancel
};

}  // namespace mofu
