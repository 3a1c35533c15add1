#include "fileops/form3.h"

#include <QPushButton>

#include "window/assets.h"
#include "window/controls.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/fonts.h"

namespace mofu {

Form3::Form3(Volumes* volumes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      volumes_(volumes) {
    setObjectName("Form3");
    setFont(uiFont());
    setFixedSize(345, 192);
}

void Form3::build() {
    if (built()) return;
    drive1 = new DriveList(volumes_, this);
    drive1->setObjectName("Drive1");
    drive1->setGeometry(8, 8, 137, 18);
    dir1 = new FolderList(this);
    dir1->setObjectName("Dir1");
    dir1->setGeometry(8, 32, 137, 154);
    file1 = new FileList(this);
    file1->setObjectName("File1");
    file1->setGeometry(152, 8, 185, 126);
    label1 = new ClickLabel(this);
    label1->setObjectName("Label1");
    label1->setText("ジャンプコマンド");
    label1->setGeometry(152, 136, 97, 17);
    for (int i = 0; i < 3; ++i) {
        command2[i] = new PicButton(this);
        command2[i]->setObjectName(arrayName("Command2", i));
        command2[i]->setIcon(assetIcon(QLatin1String("btn_jump")));
        command2[i]->setSpokenName(QStringLiteral("ジャンプパス%1").arg(i + 1));
        command2[i]->setGeometry(248 + 32 * i, 136, 25, 17);
    }
    copyCommand = new QPushButton("コピー", this);
    copyCommand->setObjectName("CopyCommand");
    copyCommand->setGeometry(152, 160, 89, 25);
    idouCommand = new QPushButton("移動", this);
    idouCommand->setObjectName("IdouCommand");
    idouCommand->setGeometry(152, 160, 89, 25);
    command1 = new QPushButton("キャンセル", this);
    command1->setObjectName("Command1");
    command1->setGeometry(248, 160, 89, 25);
}

}  // namespace mofu
