#include "app/shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWheelEvent>

#include <cstdlib>

#include "window/context.h"
#include "window/controls.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/form1.h"

namespace mofu {

namespace {
constexpr int WheelNotch = 120;  // QWheelEvent's angle of one notch
}

Shortcuts::Shortcuts(MainContext& x) : x_(x) {
    add(QKeySequence(Qt::Key_F11), &Shortcuts::fullView);
    add(QKeySequence(Qt::Key_F), &Shortcuts::fullView);
    add(QKeySequence(QKeySequence::Delete), &Shortcuts::deleteFiles);
    add(QKeySequence(Qt::Key_F2), &Shortcuts::rename);
    add(QKeySequence(Qt::Key_F5), &Shortcuts::readFolderAgain);
    add(QKeySequence(QKeySequence::Copy), &Shortcuts::pictureToClipboard);
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), &Shortcuts::exitProgram);

    // Typing a letter in a list jumps to an entry: the lists keep their letters.
    for (QWidget* w : {static_cast<QWidget*>(x_.c.file1), static_cast<QWidget*>(x_.c.dir1),
                       static_cast<QWidget*>(x_.c.drive1)})
        w->installEventFilter(this);
    x_.c.picture1->installEventFilter(this);
    x_.c.picture5->installEventFilter(this);
}

void Shortcuts::add(const QKeySequence& keys, void (Shortcuts::*action)()) {
    auto* shortcut = new QShortcut(keys, &x_.form);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
}

void Shortcuts::focusFileList() {
    x_.c.file1->setFocus(Qt::OtherFocusReason);
}

bool Shortcuts::gameRunning() const {
    return !x_.c.command21->isHidden();
}

void Shortcuts::fullView() {
    // As a double-click on the picture: only with a picture, and not while the window is locked
    // by a question or a game.
    if (!x_.c.picture1->isEnabled() || gameRunning()) return;
    if (!x_.pictureLoaded || !x_.pictureLoaded() || !x_.showFullView) return;
    x_.showFullView();
}

// The toolbar buttons are disabled whenever their command may not run (nothing selected, a
// question open, a game), and a click on a disabled button does nothing.
void Shortcuts::deleteFiles() {
    x_.c.command6->click();
}

void Shortcuts::rename() {
    x_.c.command9->click();
}

void Shortcuts::readFolderAgain() {
    if (!x_.c.file1->isEnabled() || gameRunning()) return;
    (void)x_.c.file1->refreshKeeping();
}

void Shortcuts::pictureToClipboard() {
    x_.c.command2->click();
}

void Shortcuts::exitProgram() {
    x_.c.command10->click();
}

bool Shortcuts::wheel(QWheelEvent* event) {
    FileList* list = x_.c.file1;
    if (!list->isEnabled() || gameRunning()) return false;
    wheelRest_ += event->angleDelta().y();
    while (std::abs(wheelRest_) >= WheelNotch) {
        const bool down = wheelRest_ < 0;  // turning the wheel towards the user
        wheelRest_ += down ? WheelNotch : -WheelNotch;
        QKeyEvent step(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(list, &step);
    }
    return true;
}

bool Shortcuts::eventFilter(QObject* watched, QEvent* event) {
    const bool list = watched == x_.c.file1 || watched == x_.c.dir1 || watched == x_.c.drive1;
    if (list && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain =
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            key->accept();  // the list's own letter jump, not our single-letter shortcut
            return true;
        }
    } else if (event->type() == QEvent::Wheel &&
               (watched == x_.c.picture1 || watched == x_.c.picture5)) {
        return wheel(static_cast<QWheelEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mofu
