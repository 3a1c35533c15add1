#pragma once
// The full view: the main window's picture over the whole screen, and the slide show over the
// main window's file list. The window (Form2) is built once and only shown and hidden.

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include "slideshow/slide_show.h"

class QMouseEvent;

namespace mofu {

class Form2;
struct MainContext;

class FullView : public QObject {
    Q_OBJECT
public:
    FullView(Form2& form, MainContext& context, QObject* parent = nullptr);

    // Hands the main picture to the full view at its natural size and shows the window, not
    // modal; nothing happens while no picture is loaded.
    void showFullView();

    // Shrinks the picture to the screen when it is larger and centres it. Runs whenever the
    // window is activated and on every slide.
    void fitAndCentre();

    // The menu's commands.
    void startShow();     // M_Auto
    void stopShow();      // M_Stop
    void returnToMain();  // M_Return

    // One slide: the next file, fitted, captioned; the show ends when it comes round.
    void tick();

    // The pop-up menu at `globalPos`, offering to start or to stop as the timer stands.
    void popUpMenu(const QPoint& globalPos);

    bool running() const;
    const SlideShowState& slideState() const { return slide_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void backgroundPressed(QMouseEvent* event);
    void picturePressed(QMouseEvent* event);
    void toggleBackground();
    // What leaving the window means for the show, whichever way it is left.
    void leave();
    void centrePicture();
    // The geometry of the screen that holds the main window.
    QRect screenRect() const;
    // Gives the window that screen's geometry and the full-screen state.
    void coverScreen();
    void setCaption(const QString& text);

    Form2& form_;
    MainContext& x_;
    SlideShowState slide_;
    QCursor openHand_;
    // A button on the background opens the menu only once the double-click time has passed,
    // so that the second click of a double-click (which returns) is not swallowed by the menu.
    QTimer menuDelay_;
    QPoint menuPos_;
};

}  // namespace mofu
