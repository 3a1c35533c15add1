#pragma once
// Files and folders dropped on the picture area: a dropped folder is opened at once; dropped
// files raise the drop menu, which opens their folder or copies or moves them into the
// current folder.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/errors.h"
#include "window/context.h"

namespace mofu {

class Navigator;

// The most paths one drop hands on; the rest are ignored.
inline constexpr int kMaxDropped = 5000;

// The local files among the dropped URLs, in order, at most kMaxDropped.
QStringList droppedPaths(const QList<QUrl>& urls);

// The text after a path's last "/".
QString droppedFileName(const QString& path);

// The text up to and including a path's last "/".
QString droppedFolder(const QString& path);

// The position of the last attribute word that has the folder bit; -1 when none has
// (-1 words, for missing paths, have none).
int folderPosition(const QList<int>& attributeWords);

class FileDrop : public QObject {
    Q_OBJECT
public:
    FileDrop(MainContext& context, Navigator& navigator, QObject* parent = nullptr);

    // Handles a drop of `paths`, as the three drop targets do.
    void drop(const QStringList& paths);

    // The drop menu's entries.
    void openFolder();
    void copyHere();
    void moveHere();

    const QStringList& dropList() const { return dropList_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Step { Next, Ended };
    // What a copy or a move reports in its boxes, and the number its fatal box shows.
    struct Mode {
        QString title;
        int fatal;
    };

    void ddPro();
    // Copies `source` into the current folder, asking before it replaces a file there.
    Step copyOne(const QString& source, const Mode& mode);
    // The common reaction to a failed copy or delete; `ok` is left false on any failure.
    Step handle(const Status& status, const QString& name, const Mode& mode, bool* ok);
    bool sameFileHere(const QString& source, const QString& name) const;
    // Whether the current folder holds an entry `name` that a copy would replace.
    bool replaceableHere(const QString& name) const;

    MainContext& x_;
    Navigator& navigator_;
    QStringList dropList_;
};

}  // namespace mofu
