#include "window/file_list.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QStyledItemDelegate>

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "window/pattern.h"

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <cerrno>
#else
#include <QDirIterator>
#include <QFileInfo>
#endif

namespace mofu {

namespace {

constexpr int SelectedRole = Qt::UserRole + 1;

void sortNames(QStringList& names) {
    // Fold each name once rather than in every comparison: a folder of 20,000 pictures makes
    // some 300,000 comparisons.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    for (QString& name : names)
        keyed.emplace_back(name.toCaseFolded(), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int c = QString::compare(a.first, b.first, Qt::CaseSensitive);
        return c != 0 ? c < 0
                      : a.second < b.second;  // names that differ only in case keep a fixed order
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].second);
}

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

QString normalFolderPath(const QString& path) {
    if (path.isEmpty()) return QString();
    QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return clean;
}

namespace {

FolderEntries readFolderFromDisk(const QString& folder, const PatternMatcher* filter) {
    FolderEntries out;
#ifdef Q_OS_UNIX
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        const int e = errno;
        out.error = (e == ENOENT || e == ENOTDIR) ? ErrPathNotFound : files::errorFromErrno(e);
        return out;
    }
    const int fd = dirfd(dir);
    for (;;) {
        errno = 0;
        const dirent* d = readdir(dir);
        if (!d) {
            if (errno != 0) out.error = files::errorFromErrno(errno);
            break;
        }
        const char* raw = d->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
        bool isFile = d->d_type == DT_REG;
        bool isDir = d->d_type == DT_DIR;
        if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(fd, raw, &st, 0) == 0) {
                isFile = S_ISREG(st.st_mode);
                isDir = S_ISDIR(st.st_mode);
            }
        }
        if (isFile) {
            QString name = QFile::decodeName(raw);
            // A name that is not valid UTF-8 cannot be reached again through its decoded form:
            // listed, it would be a file nothing can open, and it would stop the arrow keys.
            if (name.contains(QChar::ReplacementCharacter) && QFile::encodeName(name) != raw)
                continue;
            if (!filter || filter->matches(name)) out.files.append(std::move(name));
        } else if (isDir)
            out.folders.append(QFile::decodeName(raw));
    }
    closedir(dir);
#else
    const QFileInfo info(folder);
    if (!info.isDir()) {
        out.error = ErrPathNotFound;
        return out;
    }
    QDirIterator it(folder,
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isFile() && (!filter || filter->matches(entry.fileName())))
            out.files.append(entry.fileName());
        else if (entry.isDir())
            out.folders.append(entry.fileName());
    }
#endif
    sortNames(out.files);
    sortNames(out.folders);
    return out;
}

// Going to a folder reads it twice in a row: the folder tree for its subfolders, then the file
// list for its files. The tree's whole read is handed on to the list's read that follows at
// once, so that a large folder is read from the disk, decoded and sorted only once. A handoff
// is taken once, only for the same folder unchanged (its inode and times), and only briefly.
class ReadHandoff {
public:
    void keep(const QString& folder, const FolderEntries& entries) {
        std::lock_guard lock(mutex_);
        folder_ = folder;
        stamp_ = stampOf(folder);
        entries_ = entries;
        age_.start();
    }
    std::optional<FolderEntries> take(const QString& folder) {
        std::lock_guard lock(mutex_);
        if (folder_.isEmpty()) return std::nullopt;
        const bool usable =
            folder_ == folder && !age_.hasExpired(500) && stamp_ && stampOf(folder) == stamp_;
        folder_.clear();
        FolderEntries entries = std::move(entries_);
        entries_ = FolderEntries();
        if (!usable) return std::nullopt;
        return entries;
    }

private:
    using Stamp = std::array<qint64, 6>;
    static std::optional<Stamp> stampOf(const QString& folder) {
#ifdef Q_OS_UNIX
        struct stat st;
        if (stat(QFile::encodeName(folder).constData(), &st) != 0) return std::nullopt;
        return Stamp{qint64(st.st_dev),  qint64(st.st_ino), st.st_mtim.tv_sec,
                     st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
#else
        Q_UNUSED(folder);
        return std::nullopt;
#endif
    }

    std::mutex mutex_;
    QString folder_;
    std::optional<Stamp> stamp_;
    FolderEntries entries_;
    QElapsedTimer age_;
};

ReadHandoff& readHandoff() {
    static ReadHandoff handoff;
    return handoff;
}

}  // namespace

FolderEntries readFolder(const QString& folder, const PatternMatcher* filter) {
    if (!filter) {
        FolderEntries all = readFolderFromDisk(folder, nullptr);
        if (all.error == ErrNone) readHandoff().keep(folder, all);
        return all;
    }
    std::optional<FolderEntries> all = readHandoff().take(folder);
    if (!all) return readFolderFromDisk(folder, filter);
    // Already sorted: filtering keeps the order.
    all->files.removeIf([filter](const QString& name) { return !filter->matches(name); });
    return std::move(*all);
}

FileList::FileList(QWidget* parent) : QListView(parent), model_(new FileListModel(this)) {
    setModel(model_);
    setItemDelegate(new SelectionDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setUniformItemSizes(true);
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
