#include "window/file_list.h"

#include <QAbstractListModel>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "window/pattern.h"

namespace mofu {

namespace {

constexpr int SelectedRole = Qt::UserRole + 1;

// Rows placed per batch of the list's layout: more than the tallest screen shows at once.
constexpr int kLayoutBatch = 1000;

// Draws the list's own selection, which Qt's selection model does not know about.
class SelectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        if (index.data(SelectedRole).toBool())
            opt.state |= QStyle::State_Selected;
        else
            opt.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

}  // namespace

// The entries and their selected flags.
class FileListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(names_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= names_.size()) return {};
        if (role == Qt::DisplayRole) return names_[index.row()];
        if (role == SelectedRole) return bool(selected_[size_t(index.row())]);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    void setEntries(QStringList names) {
        beginResetModel();
        names_ = std::move(names);
        selected_.assign(size_t(names_.size()), 0);
        selectedCount_ = 0;
        endResetModel();
    }

    const QStringList& names() const { return names_; }
    int count() const { return int(names_.size()); }
    bool isSelected(int row) const { return selected_[size_t(row)] != 0; }
    int selectedCount() const { return selectedCount_; }

    // Sets one entry; true when it changed.
    bool setSelected(int row, bool on) {
        if (isSelected(row) == on) return false;
        selected_[size_t(row)] = on ? 1 : 0;
        selectedCount_ += on ? 1 : -1;
        return true;
    }

    // Selects exactly the rows from..to (inclusive, either order), or adds them when
    // `keepOthers`; true when anything changed, with the changed rows within lo..hi.
    bool selectRange(int from, int to, bool keepOthers, int& lo, int& hi) {
        if (from > to) std::swap(from, to);
        bool changed = false;
        lo = count();
        hi = -1;
        auto set = [&](int row, char value) {
            if (selected_[size_t(row)] == value) return;
            selected_[size_t(row)] = value;
            selectedCount_ += value ? 1 : -1;
            lo = std::min(lo, row);
            hi = std::max(hi, row);
            changed = true;
        };
        if (!keepOthers && selectedCount_ > 0) {
            for (int row = 0; row < count(); ++row)
                if (row < from || row > to) set(row, 0);
        }
        for (int row = from; row <= to; ++row)
            set(row, 1);
        return changed;
    }

private:
    QStringList names_;
    std::vector<char> selected_;
    int selectedCount_ = 0;
};

FileList::FileList(QWidget* parent) : QListView(parent), model_(new FileListModel(this)) {
    setModel(model_);
    setItemDelegate(new SelectionDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setUniformItemSizes(true);
    // Until the list is first painted, a large folder's rows are placed a batch at a time while
    // the event loop is idle: the program's first frame waits only for the first batch, which
    // holds every row a list this tall can show. See paintEvent().
    setLayoutMode(QListView::Batched);
    setBatchSize(kLayoutBatch);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
}

Status FileList::setFolder(const QString& path) {
    const QString folder = normalFolderPath(path);
    if (folder.isEmpty()) return {ErrPathNotFound};
    if (folder == folder_) return {};
    const PatternMatcher matcher(pattern_);
    FolderEntries entries = readFolder(folder, &matcher);
    if (entries.error == ErrPathNotFound) return {ErrPathNotFound};
    folder_ = folder;
    model_->setEntries(std::move(entries.files));
    anchor_ = -1;
    watch();
    emit folderChanged(folder_);
    return {entries.error};
}

Status FileList::setPattern(const QString& patterns) {
    if (patterns == pattern_) return {};
    pattern_ = patterns;
    return read();
}

Status FileList::refresh() {
    return read();
}

void FileList::watch() {
    constexpr int kSettleMs = 300;
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        settle_ = new QTimer(this);
        settle_->setSingleShot(true);
        settle_->setInterval(kSettleMs);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_,
                qOverload<>(&QTimer::start));
        connect(settle_, &QTimer::timeout, this, [this] { (void)refreshKeeping(); });
    }
    const QStringList watched = watcher_->directories();
    if (!watched.isEmpty()) watcher_->removePaths(watched);
    settle_->stop();
    watcher_->addPath(folder_);
}

Status FileList::refreshKeeping() {
    QSet<QString> chosen;
    for (int i = 0; i < count(); ++i)
        if (model_->isSelected(i)) chosen.insert(model_->names()[i]);
    const QString focused = entry(currentIndex());
    const QString anchor = entry(anchor_);
    const Status status = read();
    int focusRow = -1;
    for (int i = 0; i < count(); ++i) {
        const QString& name = model_->names()[i];
        if (chosen.contains(name)) model_->setSelected(i, true);
        if (name == focused) focusRow = i;
        if (name == anchor) anchor_ = i;
    }
    moveFocusTo(focusRow);
    // A folder that went away and came back is watched again.
    if (watcher_ && watcher_->directories().isEmpty()) watcher_->addPath(folder_);
    viewport()->update();
    emit entriesChanged();
    return status;
}

Status FileList::read() {
    anchor_ = -1;
    if (folder_.isEmpty()) return {};
    const PatternMatcher matcher(pattern_);
    FolderEntries entries = readFolder(folder_, &matcher);
    model_->setEntries(std::move(entries.files));
    return {entries.error};
}

int FileList::count() const {
    return model_->count();
}

QString FileList::entry(int index) const {
    return index >= 0 && index < count() ? model_->names()[index] : QString();
}

bool FileList::isSelected(int index) const {
    return index >= 0 && index < count() && model_->isSelected(index);
}

int FileList::selectedCount() const {
    return model_->selectedCount();
}

QStringList FileList::selectedEntries() const {
    QStringList out;
    out.reserve(selectedCount());
    for (int i = 0; i < count(); ++i)
        if (model_->isSelected(i)) out.append(model_->names()[i]);
    return out;
}

void FileList::setSelected(int index, bool selected) {
    if (index < 0 || index >= count()) return;
    setRowSelected(index, selected);
    moveFocusTo(index);
    anchor_ = index;
    emit clickNotification();
}

int FileList::currentIndex() const {
    const QModelIndex current = QListView::currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FileList::setCurrentIndex(int index) {
    if (index >= count()) return;
    moveFocusTo(index);
}

void FileList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // Rows a batch has not reached yet have no place to scroll to or paint: once the first frame
    // is out, the rest are placed in one go, and every later layout places all rows at once.
    if (layoutMode() == QListView::Batched)
        QTimer::singleShot(0, this, [this] {
            if (layoutMode() != QListView::Batched) return;
            setLayoutMode(QListView::SinglePass);
            scheduleDelayedItemsLayout();
        });
}

QRect FileList::entryRect(int index) const {
    return index >= 0 && index < count() ? visualRect(model_->index(index)) : QRect();
}

int FileList::rowAt(const QPoint& viewportPos) const {
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

void FileList::moveFocusTo(int row) {
    if (row == currentIndex()) return;
    changed_ = true;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    const QModelIndex index = model_->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (isVisible()) scrollTo(index);
}

void FileList::selectOnly(int row) {
    selectRange(row, row, false);
}

void FileList::selectRange(int from, int to, bool keepOthers) {
    int lo = 0;
    int hi = 0;
    if (!model_->selectRange(from, to, keepOthers, lo, hi)) return;
    changed_ = true;
    repaintRows(lo, hi);
}

void FileList::setRowSelected(int row, bool selected) {
    if (!model_->setSelected(row, selected)) return;
    changed_ = true;
    repaintRows(row, row);
}

void FileList::repaintRows(int lo, int hi) {
    // Repainted directly: a model change signal would make the view lay out every entry again
    // on the next focus move, which turns a walk over a long list quadratic.
    if (!isVisible()) return;
    if (lo == hi)
        viewport()->update(visualRect(model_->index(lo)));
    else
        viewport()->update();
}

int FileList::pageRows() const {
    const int rowHeight = count() > 0 ? sizeHintForRow(0) : 0;
    return rowHeight > 0 ? std::max(1, viewport()->height() / rowHeight - 1) : 1;
}

int FileList::searchFrom(int start, const QString& prefix) const {
    const int n = count();
    for (int k = 0; k < n; ++k) {
        const int row = (start + k) % n;
        if (model_->names()[row].startsWith(prefix, Qt::CaseInsensitive)) return row;
    }
    return -1;
}

void FileList::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::RightButton) {
        // The help text is asked for; the selection stays as it is.
        emit rightPressed();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    const int row = rowAt(event->position().toPoint());
    if (row < 0) return;  // below the last entry: nothing to click

    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier) {
        selectRange(anchor_ >= 0 && anchor_ < count() ? anchor_ : row, row,
                    mods & Qt::ControlModifier);
    } else if (mods & Qt::ControlModifier) {
        setRowSelected(row, !model_->isSelected(row));
        anchor_ = row;
    } else {
        selectOnly(row);
        anchor_ = row;
    }
    moveFocusTo(row);
    dragging_ = true;
    dragAdds_ = (mods & Qt::ControlModifier) != 0;
    changed_ = false;
    // A click is reported even when it changed nothing: clicking the shown file shows it again.
    emit clickNotification();
}

void FileList::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!dragging_ || !(event->buttons() & Qt::LeftButton) || anchor_ < 0) return;
    const int row = rowAt(event->position().toPoint());
    if (row < 0 || row == currentIndex()) return;
    selectRange(anchor_, row, dragAdds_);
    moveFocusTo(row);
}

void FileList::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    // Only a drag that swept over further entries has something new to report.
    if (changed_) {
        changed_ = false;
        emit clickNotification();
    }
}

void FileList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click on the same entry is no new click; on another entry
    // (or with another button) it is an ordinary press.
    if (event->button() == Qt::LeftButton) {
        const int row = rowAt(event->position().toPoint());
        if (row < 0 || row == currentIndex()) {
            event->accept();
            dragging_ = true;
            changed_ = false;
            return;
        }
    }
    mousePressEvent(event);
}

void FileList::focusInEvent(QFocusEvent* event) {
    // Qt gives an unfocused list a current entry when it gains the focus; here "no focused
    // entry" stays so until the user or the program picks one.
    const bool hadNone = currentIndex() < 0;
    QListView::focusInEvent(event);
    if (hadNone && currentIndex() >= 0) selectionModel()->clearCurrentIndex();
}

void FileList::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        emit enterPressed();
        return;
    }
    const int n = count();
    const int current = currentIndex();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    changed_ = false;

    if (event->matches(QKeySequence::SelectAll)) {
        event->accept();
        if (n > 0) {
            selectRange(0, n - 1, false);
            if (current < 0) moveFocusTo(0);
        }
    } else if (key == Qt::Key_Space && !(mods & Qt::AltModifier)) {
        event->accept();
        if (n == 0) return;
        const int row = current >= 0 ? current : 0;
        if (shift) {
            selectRange(anchor_ >= 0 && anchor_ < n ? anchor_ : row, row, ctrl);
        } else if (ctrl) {
            setRowSelected(row, !model_->isSelected(row));
            anchor_ = row;
        } else {
            selectOnly(row);
            anchor_ = row;
        }
        moveFocusTo(row);
    } else {
        int target = -2;
        switch (key) {
            case Qt::Key_Up:
            case Qt::Key_Left:
                target = current - 1;
                break;
            case Qt::Key_Down:
            case Qt::Key_Right:
                target = current + 1;
                break;
            case Qt::Key_PageUp:
                target = current - pageRows();
                break;
            case Qt::Key_PageDown:
                target = current + pageRows();
                break;
            case Qt::Key_Home:
                target = 0;
                break;
            case Qt::Key_End:
                target = n - 1;
                break;
            default:
                break;
        }
        if (target != -2) {
            event->accept();
            if (n == 0) return;
            if (current < 0) target = 0;  // the first move from "no focus" lands on the top
            target = std::clamp(target, 0, n - 1);
            if (shift) {
                selectRange(anchor_ >= 0 && anchor_ < n ? anchor_ : target, target, ctrl);
            } else if (!ctrl) {  // Ctrl alone moves the focus without selecting
                selectOnly(target);
                anchor_ = target;
            }
            moveFocusTo(target);
        } else if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                   !event->text().isEmpty() && event->text().at(0).isPrint()) {
            // Typing a letter jumps to the next entry that starts with it.
            event->accept();
            if (n == 0) return;
            const int row = searchFrom(current + 1, event->text());
            if (row < 0) return;
            selectOnly(row);
            anchor_ = row;
            moveFocusTo(row);
        } else {
            QListView::keyPressEvent(event);
            return;
        }
    }
    if (changed_) {
        changed_ = false;
        emit clickNotification();
    }
}

}  // namespace mofu
