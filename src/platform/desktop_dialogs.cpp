#include "platform/desktop_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace mofu {

namespace {

QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// The program breaks lines with CR LF; Qt's labels want LF alone.
QString plainLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// A box is centred over its owner; one that is not on screen yet (the first-run boxes come
// before the main window) would put it in the screen's corner, so the box is centred on the
// screen instead.
QWidget* shownOwner(QWidget* parent) {
    return parent && parent->isVisible() ? parent : nullptr;
}

}  // namespace

MsgResult DesktopDialogs::messageBox(QWidget* parent, const QString& title, const QString& text,
                                     MsgIcon icon, MsgButtons buttons, bool systemModal) {
    QMessageBox box(toQt(icon), title, plainLines(text), QMessageBox::NoButton, shownOwner(parent));
    // File names go into these texts: never let one be read as markup.
    box.setTextFormat(Qt::PlainText);
    // The program speaks Japanese whether or not Qt's own translations are installed.
    if (buttons == MsgButtons::YesNo) {
        box.addButton(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
        box.addButton(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    if (systemModal) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    return clicked && box.standardButton(clicked) == QMessageBox::Yes ? MsgResult::Yes
                                                                      : MsgResult::No;
}

QString DesktopDialogs::inputBox(QWidget* parent, const QString& title, const QString& prompt,
                                 const QString& initial) {
    QInputDialog dialog(shownOwner(parent));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(plainLines(prompt));
    if (auto* label = dialog.findChild<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue();
}

QString DesktopDialogs::openFile(QWidget* parent, const QString& title, const QString& initialFile,
                                 const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, initialFile, filter);
}

}  // namespace mofu
