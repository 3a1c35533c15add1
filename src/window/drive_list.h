#pragma once
// The drive list: a combo box of the mounted volumes, bound by path like the classic drive
// list box. Every change of the drive, by the user or by the program, is reported once.

#include <QComboBox>
#include <QString>

namespace mofu {

class Volumes;

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(Volumes* volumes, QWidget* parent = nullptr);

    // Lists the volumes again. The drive stays when it is still listed; otherwise the first
    // volume is chosen and driveChanged reports it.
    void refresh();

    // The root path of the chosen volume, ending in "/"; "" when nothing is listed.
    QString drive() const { return drive_; }
    // The name the list shows for it.
    QString driveName() const { return currentText(); }

    // Chooses the volume that holds `pathOrRoot`. The volume need not be ready: the owner checks
    // that when it hears driveChanged. A path that no volume holds changes nothing.
    void setDrive(const QString& pathOrRoot);

signals:
    void driveChanged(const QString& root);

private:
    int indexOfRoot(const QString& root) const;
    void chosen(int index);

    Volumes* volumes_;
    QString drive_;
    bool filling_ = false;
};

}  // namespace mofu
