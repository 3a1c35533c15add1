#pragma once
// The mascot answers the mouse herself: Shift and a click on her face cycle the balloon's
// text colour, a right click opens the talk menu (sometimes with a startled cry), a right click
// on the balloon opens the speed menu.

#include <QColor>
#include <QObject>

#include "window/context.h"

class QMouseEvent;

namespace mofu {

// The next colour of the cycle and the line that announces it; an invalid colour when the
// present one is not part of the cycle.
struct ColourStep {
    QColor next;
    QString line;
};
ColourStep nextBalloonColour(const QColor& present);

class MascotReactions : public QObject {
    Q_OBJECT
public:
    explicit MascotReactions(MainContext& context, QObject* parent = nullptr);

    QColor balloonColour() const { return colour_; }
    void setBalloonColour(const QColor& colour);

private:
    void facePressed(QMouseEvent* event);
    void balloonPressed(QMouseEvent* event);

    MainContext& x_;
    QColor colour_{255, 255, 255};
};

}  // namespace mofu
