#pragma once
// The picture on show: loading the focused file into the viewport and the overview, the
// broken-file and vanished-file paths, and clearing when the list moves to another folder.

#include <QObject>
#include <QTimer>

#include "window/context.h"

namespace mofu {

class SizeDisplay;

class PictureView : public QObject {
    Q_OBJECT
public:
    PictureView(MainContext& context, SizeDisplay& size, QObject* parent = nullptr);

    // Loads `name` of the current folder; `selectionTotal` is the summed size of the selection.
    void load(const QString& name, qint64 selectionTotal);
    void clear();
    bool pictureLoaded() const;

    // The inspector's rest state: the picture's size, no colour.
    void noPictureMove();

    // The announcement of a loaded file.
    static QString loadedLine(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void broken(const QString& name);
    void vanished();
    QString sizeLabelText(const QSize& size) const;
    void decodeNeighbours();

    MainContext& x_;
    SizeDisplay& size_;
    QTimer neighbours_;  // starts the decoding of the neighbours
    int lastIndex_ = -1;
    bool browsing_ = false;  // a picture was loaded before this one  // the list entry shown last,
                             // for the direction of stepping
};

}  // namespace mofu
