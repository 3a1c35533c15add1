#include "talk/help_talk.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "platform/trash.h"
#include "talk/help_texts.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace mofu {

HelpTalk::HelpTalk(MainContext& context, QObject* parent) : QObject(parent), x_(context) {
    MainControls& c = x_.c;

    QList<PicButton*> buttons{c.command1,  c.command2,  c.command3,  c.command4,  c.command5,
                              c.command6,  c.command7,  c.command8,  c.command9,  c.command10,
                              c.command11, c.command12, c.command13, c.command14, c.command15,
                              c.command16, c.command17, c.command18, c.command21, c.command25};
    for (auto* b : c.command19)
        buttons.append(b);
    for (auto* b : c.command20)
        buttons.append(b);
    for (auto* b : c.command24)
        buttons.append(b);
    for (PicButton* b : buttons)
        connect(b, &PicButton::rightPressed, this, [this, b] { say(b); });

    for (ClickLabel* label :
         {c.label3, c.label4, c.label5, c.label6, c.label7, c.label9, c.label10, c.label11})
        answer(label, Asks::Right);
    answer(c.label8, Asks::AnyButLeft);

    answer(c.image1, Asks::Right);
    answer(c.image4, Asks::Right);
    for (ImageBox* monster : c.image9)
        answer(monster, Asks::Right);

    answer(c.picture1, Asks::Right);
    answer(c.picture4, Asks::Right);
    answer(c.picture6, Asks::AnyButLeft);
    connect(c.picture5, &PictureBox::mousePressed, this, &HelpTalk::viewportPressed);

    connect(c.file1, &FileList::rightPressed, this, [this] { say(x_.c.file1); });

    // The right button on the path box belongs to the help text, so the box's own edit menu
    // would only cover the balloon; cut, copy and paste stay on the keyboard.
    c.text1->setContextMenuPolicy(Qt::NoContextMenu);
    c.text1->installEventFilter(this);
}

template <typename Control>
void HelpTalk::answer(Control* control, Asks asks) {
    connect(control, &Control::mousePressed, this, [this, control, asks](QMouseEvent* event) {
        const bool asked = asks == Asks::Right ? event->button() == Qt::RightButton
                                               : event->button() != Qt::LeftButton;
        if (asked) say(control);
    });
}

void HelpTalk::viewportPressed(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) return;
    // During a game the right button pauses it.
    if (!x_.c.command21->isHidden()) return;
    // Ctrl and Shift together (and nothing else) choose the background tile.
    const Qt::KeyboardModifiers held =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == (Qt::ShiftModifier | Qt::ControlModifier)) return;
    say(x_.c.picture5);
}

bool HelpTalk::eventFilter(QObject* watched, QEvent* event) {
    if (watched == x_.c.text1 && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && x_.c.text1->isEnabled())
        say(x_.c.text1);
    return QObject::eventFilter(watched, event);
}

void HelpTalk::say(const QWidget* control) {
    const bool totalShown = x_.allSize && x_.allSize() == 1;
    const bool toTrash = control == x_.c.command6 && files::trashReaches(x_.s.folderPath);
    const QString text = helpText(control->objectName(), totalShown, toTrash);
    if (!text.isEmpty() && x_.startS) x_.startS(text);
}

}  // namespace mofu
