#pragma once
// The folder list: the folder tree of one volume, rooted at the volume's mount point, with the
// current folder expanded and selected. Folders are read only when they are expanded, so a
// large volume costs no more than the folders the user opens.
//
// Dot folders are left out of the tree, as file managers do, except those on the way to the
// current folder: the program (or a typed path) may still go to a hidden folder.

#include <QIcon>
#include <QString>
#include <QTreeWidget>

#include "platform/errors.h"

namespace mofu {

class Volumes;

class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // Used to find the volume to root the tree at when a path leaves the current root;
    // without it the tree falls back to "/".
    void setVolumes(const Volumes* volumes) { volumes_ = volumes; }

    // The current folder: absolute, no trailing "/" except for the root "/". "" until set.
    QString path() const { return path_; }
    QString root() const { return root_; }

    // Goes to `path`. The tree keeps its root while the path lies inside it, and is otherwise
    // rooted at the volume that holds the path. A path that is not a folder: 76 and nothing
    // changes. pathChanged is emitted when the path changes, whoever changes it; a user's click
    // or Enter on a folder goes there.
    Status setPath(const QString& path);
    // Roots the tree at `rootPath` and goes to it: what a drive change does.
    Status setRoot(const QString& rootPath);

    // Reads the tree again (folders made or removed since), keeping the current folder.
    void refresh();

signals:
    void pathChanged(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Status go(const QString& path, const QString& root);
    void rebuild();
    void populate(QTreeWidgetItem* item);
    QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& name, bool insert);
    QTreeWidgetItem* showPath();
    QTreeWidgetItem* makeItem(const QString& name, const QString& fullPath);
    void activate(QTreeWidgetItem* item);

    const Volumes* volumes_ = nullptr;
    QIcon folderIcon_;
    QString root_;
    QString path_;
    bool fitsNames_ = false;  // the column follows the widest name (from the first paint on)
};

}  // namespace mofu
