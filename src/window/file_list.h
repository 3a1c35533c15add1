#pragma once
// The file list: the files of one folder that match a pattern, with extended multiple
// selection, bound to its folder by path like the classic file list box.
//
// Selection is kept in the list's own model rather than in Qt's selection model: selecting
// entries one by one across a folder of tens of thousands of files must stay linear, and the
// owner must see exactly one click notification per user action and one per selection change
// made by the program.

#include <QFileSystemWatcher>
#include <QListView>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "platform/errors.h"
#include "window/folder_read.h"

namespace mofu {

class FileListModel;

class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    QString folder() const { return folder_; }
    // Lists `path`. Not a folder (or missing): 76, and nothing changes. Otherwise the folder
    // changes (folderChanged, unless it is the one already listed, which is left as it is) and
    // the entries are read; a folder that cannot be read is listed empty and its error returned.
    Status setFolder(const QString& path);

    // ";"-separated wildcards; the default "*.*" lists every file. A change re-reads the folder.
    QString pattern() const { return pattern_; }
    Status setPattern(const QString& patterns);

    // Re-reads the folder with the pattern. The entries and their selection are rebuilt: nothing
    // is selected and no entry has the focus afterwards. A folder that has gone (76) or cannot be
    // read leaves the list empty; folder() still names it.
    Status refresh();

    // Re-reads the folder keeping what the user chose: the entries still there stay selected
    // and the focus stays on its entry. Nothing is notified but entriesChanged(). The list does
    // this by itself a moment after its folder changes on disk.
    Status refreshKeeping();

    int count() const;
    QString entry(int index) const;  // "" outside 0..count()-1
    bool isSelected(int index) const;
    int selectedCount() const;
    QStringList selectedEntries() const;  // in list order

    // A change made by the program: entry `index` is (un)selected and takes the focus, as the
    // classic list does, and clickNotification() is raised once, even when the state was already
    // so. An index outside the list does nothing.
    void setSelected(int index, bool selected);

    // The entry that holds the focus; -1 for none. Moving the focus selects nothing and raises
    // no notification.
    int currentIndex() const;
    void setCurrentIndex(int index);

    // Where entry `index` is drawn, in viewport coordinates.
    QRect entryRect(int index) const;

signals:
    void folderChanged(const QString& folder);
    // One per user click on an entry, per key that changed the selection or the focus, per
    // drag that changed the selection, and per setSelected() call.
    void clickNotification();
    // The entries were read again by refreshKeeping().
    void entriesChanged();
    void enterPressed();
    void rightPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Status read();
    int rowAt(const QPoint& viewportPos) const;
    void moveFocusTo(int row);
    void selectOnly(int row);
    void selectRange(int from, int to, bool keepOthers);
    void setRowSelected(int row, bool selected);
    void repaintRows(int lo, int hi);
    int pageRows() const;
    int searchFrom(int start, const QString& prefix) const;

    void watch();

    FileListModel* model_;
    QFileSystemWatcher* watcher_ = nullptr;  // made with the first folder
    QTimer* settle_ = nullptr;               // changes come in bursts: read once they pause
    QString folder_;
    QString pattern_ = QStringLiteral("*.*");
    int anchor_ = -1;       // where Shift ranges start
    bool changed_ = false;  // set by every change of selection or focus
    bool dragging_ = false;
    bool dragAdds_ = false;  // a Ctrl drag adds its range instead of replacing the selection
};

}  // namespace mofu
