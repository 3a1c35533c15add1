#pragma once
// Pictures and clicks for the UI tests of the viewer and the navigator: picture files are made
// at test time, and what the mascot says is recorded line by line.

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QStringList>

namespace mofu {

class AppFixture;
class FileList;

// A picture of one colour encoded as `format` ("BMP", "PNG", "JPG"). With `padTo` above the
// encoded size, zero bytes are appended (readers stop at the picture's own end), so a test can
// have a picture file of an exact length.
QByteArray pictureBytes(QSize size, QColor color, const char* format = "BMP", qint64 padTo = 0);

// Bytes that no picture reader accepts.
QByteArray brokenBytes(int length);

// A left click on entry `index` of the list, with `modifiers`.
void clickEntry(FileList* list, int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Every line given to the mascot from now on, in order (the program's own speech still runs).
class SpeechRecorder {
public:
    explicit SpeechRecorder(AppFixture& fixture);
    const QStringList& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    QStringList lines_;
};

}  // namespace mofu
