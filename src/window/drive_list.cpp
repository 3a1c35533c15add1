/*
 * Fills a combo box from Volumes and reports the chosen root through driveChanged; each item
 * carries its root path, ending in a slash, as item data. Every change of the current index goes
 * through chosen(), which ignores changes made while refresh() refills the list (filling_) and
 * emits only when the root differs from drive_. refresh() then calls chosen() once itself.
 */
#include "window/drive_list.h"

#include "platform/services.h"

namespace mofu {

namespace {

QString withSlash(QString root) {
    // An empty root stays empty, so it never turns into "/".
    if (!root.isEmpty() && !root.endsWith(u'/')) root += u'/';
    return root;
}

}  // namespace

DriveList::DriveList(Volumes* volumes, QWidget* parent) : QComboBox(parent), volumes_(volumes) {
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::chosen);
    refresh();
}

void DriveList::refresh() {
    filling_ = true;
    clear();
    if (volumes_) {
        for (const Volume& volume : volumes_->list())
            addItem(volume.name, withSlash(volume.rootPath));
    }
    const int keep = indexOfRoot(drive_);
    setCurrentIndex(keep >= 0 ? keep : (count() > 0 ? 0 : -1));
    filling_ = false;
    chosen(currentIndex());
}

void DriveList::setDrive(const QString& pathOrRoot) {
    if (!volumes_ || pathOrRoot.isEmpty()) return;
    const QString root = withSlash(volumes_->rootOf(pathOrRoot));
    if (root.isEmpty()) return;
    int index = indexOfRoot(root);
    if (index < 0) {
        // Mounted since the list was filled.
        refresh();
        index = indexOfRoot(root);
    }
    // A root that no listed volume has is added, with the root itself as its shown name.
    if (index < 0) {
        addItem(root, root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

int DriveList::indexOfRoot(const QString& root) const {
    return root.isEmpty() ? -1 : findData(root);
}

void DriveList::chosen(int index) {
    if (filling_) return;
    const QString root = index >= 0 ? itemData(index).toString() : QString();
    if (root == drive_) return;
    drive_ = root;
    emit driveChanged(drive_);
}

}  // namespace mofu
