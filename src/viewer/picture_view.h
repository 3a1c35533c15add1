#pragma once
// The picture on show: loading the focused file into the viewport and the overview, the
// broken-file and vanished-file paths, and clearing when the list moves to another folder.

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>

#include <memory>

#include "viewer/decoder.h"
#include "window/context.h"

namespace mofu {

class RowDecode;
class SizeDisplay;

class PictureView : public QObject {
    Q_OBJECT
public:
    PictureView(MainContext& context, SizeDisplay& size, QObject* parent = nullptr);
    ~PictureView() override;

    // Loads `name` of the current folder; `selectionTotal` is the summed size of the selection.
    void load(const QString& name, qint64 selectionTotal);
    void clear();
    bool pictureLoaded() const;

    // Makes sure the picture on show has its first `rows` rows decoded (waiting for the worker
    // that decodes the rest where needed); false when there is no picture, or it turned out
    // broken while its last rows were read (then it has been reported so).
    bool needRows(int rows);
    // Whether the rows below the first frame are still being decoded.
    bool decodingRows() const { return rows_ != nullptr; }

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
    void checkRows();
    void rowsDone();
    void showPointerAgain();

    MainContext& x_;
    SizeDisplay& size_;
    QTimer neighbours_;                // starts the decoding of the neighbours
    int lastIndex_ = -1;               // the list entry shown last, for the direction of stepping
    bool browsing_ = false;            // a picture was loaded before this one
    std::unique_ptr<RowDecode> rows_;  // the rest of the picture on show, being decoded
    QTimer rowsCheck_;                 // looks for the end of that decode
    bool neighboursWaiting_ = false;   // the neighbours are decoded after it
    // A preview (a progressive JPEG's first scans, an interlaced PNG's first pass) is shown
    // until its final rows are written over it: once it has been painted, or after a moment.
    bool previewPainted_ = false;
    QElapsedTimer previewShown_;
    int rowsShown_ = -1;       // final rows painted over the preview so far; -1: none to paint
    QPointF pointer_{-1, -1};  // the pointer over the picture, no button held; (-1, -1): not
};

}  // namespace mofu
