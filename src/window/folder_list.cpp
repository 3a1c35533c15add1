#include "window/folder_list.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>

#include "platform/services.h"
#include "window/assets.h"
#include "window/file_list.h"

namespace mofu {

namespace {

constexpr int PathRole = Qt::UserRole + 1;
constexpr int ReadRole = Qt::UserRole + 2;  // the item's children have been read

bool isInside(const QString& path, const QString& root) {
    if (root.isEmpty()) return false;
    return root == QLatin1String("/") || path == root || path.startsWith(root + u'/');
}

QString childPath(const QString& parent, const QString& name) {
    return parent.endsWith(u'/') ? parent + name : parent + u'/' + name;
}

bool lessName(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

}  // namespace

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Deep trees scroll sideways instead of cutting names off. Measuring every name is the
    // dearest part of laying the tree out, so it starts once the tree is on the screen: until
    // then the column fills the view. (Letting the column go narrower than the view also has the
    // header measure its font's widest character: that waits too.)
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    folderIcon_ = folderIcon(style());

    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { populate(item); });
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { activate(item); });
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item, int) { activate(item); });
}

void FolderList::paintEvent(QPaintEvent* event) {
    if (!fitsNames_) {
        fitsNames_ = true;
        QTimer::singleShot(0, this, [this] {
            header()->setStretchLastSection(false);
            header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        });
    }
    QTreeWidget::paintEvent(event);
}

Status FolderList::setPath(const QString& path) {
    const QString target = normalFolderPath(path);
    if (target.isEmpty()) return {ErrPathNotFound};
    QString root = root_;
    if (!isInside(target, root)) {
        root = volumes_ ? normalFolderPath(volumes_->rootOf(target)) : QString();
        if (!isInside(target, root)) root = QStringLiteral("/");
    }
    return go(target, root);
}

Status FolderList::setRoot(const QString& rootPath) {
    const QString root = normalFolderPath(rootPath);
    if (root.isEmpty()) return {ErrPathNotFound};
    return go(root, root);
}

Status FolderList::go(const QString& path, const QString& root) {
    if (!QFileInfo(path).isDir()) return {ErrPathNotFound};
    const bool changed = path != path_;
    path_ = path;
    if (root != root_ || topLevelItemCount() == 0) {
        root_ = root;
        rebuild();
    }
    showPath();
    if (changed) emit pathChanged(path_);
    return {};
}

void FolderList::refresh() {
    if (root_.isEmpty()) return;
    rebuild();
    showPath();
}

void FolderList::rebuild() {
    clear();
    addTopLevelItem(makeItem(root_, root_));
}

QTreeWidgetItem* FolderList::makeItem(const QString& name, const QString& fullPath) {
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, folderIcon_);
    item->setData(0, PathRole, fullPath);
    // Whether a folder has subfolders is only known once it is read.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void FolderList::populate(QTreeWidgetItem* item) {
    if (item->data(0, ReadRole).toBool()) return;
    item->setData(0, ReadRole, true);
    const QString parentPath = item->data(0, PathRole).toString();
    // An unreadable folder simply shows no subfolders.
    const FolderEntries entries = readFolder(parentPath);
    QList<QTreeWidgetItem*> children;
    children.reserve(entries.folders.size());
    for (const QString& name : entries.folders) {
        if (name.startsWith(u'.')) continue;
        children.append(makeItem(name, childPath(parentPath, name)));
    }
    item->addChildren(children);
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* FolderList::childNamed(QTreeWidgetItem* parent, const QString& name, bool insert) {
    int at = parent->childCount();
    for (int i = 0; i < parent->childCount(); ++i) {
        const QString text = parent->child(i)->text(0);
        if (text == name) return parent->child(i);
        if (at == parent->childCount() && lessName(name, text)) at = i;
    }
    if (!insert) return nullptr;
    // A folder the tree leaves out (a dot folder) or made since the parent was read.
    const QString full = childPath(parent->data(0, PathRole).toString(), name);
    if (!QFileInfo(full).isDir()) return nullptr;
    QTreeWidgetItem* item = makeItem(name, full);
    parent->insertChild(at, item);
    parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

QTreeWidgetItem* FolderList::showPath() {
    QTreeWidgetItem* item = topLevelItem(0);
    if (!item) return nullptr;
    const QStringList names = path_.mid(root_.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        populate(item);
        item->setExpanded(true);
        QTreeWidgetItem* child = childNamed(item, name, true);
        if (!child) break;  // gone since: show the deepest folder that is still there
        item = child;
    }
    populate(item);
    item->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
    return item;
}

void FolderList::activate(QTreeWidgetItem* item) {
    const QString target = item->data(0, PathRole).toString();
    if (target == path_) return;
    if (go(target, root_).ok()) return;
    // The folder has gone since the tree was read: drop it and stay where we were.
    if (QTreeWidgetItem* parent = item->parent())
        delete parent->takeChild(parent->indexOfChild(item));
    showPath();
}

}  // namespace mofu
