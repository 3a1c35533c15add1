#pragma once
// Records every line the features hand to the mascot, in order, so a test can tell a line
// that was said and then replaced from one that was never said.

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/app.h"
#include "window/context.h"

namespace mofu {

class SpeechLog {
public:
    // Wraps the program's StartS; `onLine` runs just before each line is started.
    explicit SpeechLog(App& app, std::function<void(const QString&)> onLine = {})
        : lines_(std::make_shared<QStringList>()) {
        MainContext& context = app.context();
        context.startS = [lines = lines_, inner = context.startS,
                          onLine = std::move(onLine)](const QString& text) {
            if (onLine) onLine(text);
            lines->append(text);
            inner(text);
        };
    }

    const QStringList& lines() const { return *lines_; }
    void clear() { lines_->clear(); }

private:
    std::shared_ptr<QStringList> lines_;
};

// The colour a widget's text is drawn in, style sheet included.
inline QColor textColour(QWidget* widget) {
    widget->ensurePolished();
    return widget->palette().color(widget->foregroundRole());
}

// A small picture file of the given colour, written at `path`.
inline bool writePicture(const QString& path, QColor colour = Qt::red) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "BMP");
}

}  // namespace mofu
