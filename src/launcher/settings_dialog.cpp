#include "launcher/settings_dialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "launcher/form4.h"
#include "launcher/launcher_icon.h"
#include "platform/files.h"
#include "platform/services.h"
#include "settings/settings.h"
#include "slideshow/form2.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace mofu {

namespace {

const QString kNotSetText = QStringLiteral("設定されていません。");
const QString kBrowseTitle = QStringLiteral("アプリケーションの設定");
// Linux programs carry no extension: every file is offered, and the choice must be executable.
const QString kBrowseFilter = QStringLiteral("アプリケーション (*)");
const QString kNotAProgramLine = QStringLiteral(
    "*03そのファイルはアプリケーションじゃないみたい。*Re実行できるファイルを選んでね。");
const QString kTotalCaption = QStringLiteral("合計表示");
const QString kNormalCaption = QStringLiteral("通常表示");

QString onOff(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

SettingsDialog::SettingsDialog(MainContext& context, Form4& form, Form2& fullView, QObject* parent)
    : QObject(parent), x_(context), form_(form), fullView_(fullView) {
    connect(x_.c.command25, &QToolButton::clicked, this, &SettingsDialog::open);
}

Form4& SettingsDialog::form() {
    wire();
    return form_;
}

void SettingsDialog::wire() {
    if (wired_) return;
    wired_ = true;
    form_.build();
    for (QCheckBox* box : form_.check1)
        connect(box, &QCheckBox::toggled, this, &SettingsDialog::checkOk);
    connect(form_.text3, &QLineEdit::textChanged, this, &SettingsDialog::checkOk);
    connect(form_.command3, &QPushButton::clicked, this, &SettingsDialog::tickAll);
    for (int i = 0; i < 3; ++i)
        connect(form_.command4[i], &QPushButton::clicked, this, [this, i] { browse(i); });
    connect(form_.command1, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(form_.command2, &QPushButton::clicked, this, &SettingsDialog::reject);
    // No control box: Escape must not slip past Cancel and leave the main window locked.
    connect(&form_, &QDialog::rejected, this, [this] {
        if (!x_.form.isEnabled()) close();
    });
}

void SettingsDialog::open() {
    wire();
    form_.text3->setText(QString::number(fullView_.timer1->interval() / 1000));
    fullView_.hide();

    const FileTypeTicks ticked = ticksFromPattern(x_.c.file1->pattern());
    for (int i = 0; i < kFileTypeCount; ++i)
        form_.check1[i]->setChecked(ticked[i]);

    for (int i = 0; i < 3; ++i) {
        const PicButton* button = x_.c.command24[i];
        const QString path = button->toolTip();
        const bool set = path != kSlotNotSet;
        form_.text1[i]->setText(set ? path : kNotSetText);
        setTag(form_.text1[i], set ? path : QString());
        setSlotEditable(i, set);
        const QString commandLine = tagOf(button);
        form_.text2[i]->setText(commandLine == kSlotNotSet ? QString() : commandLine);
    }

    form_.check2->setChecked(tagOf(form_.check2).toInt() == 1);
    form_.check3->setChecked(tagOf(form_.check3).toInt() == 1);
    checkOk();

    showOverLockedOwner(form_, x_.form);
}

FileTypeTicks SettingsDialog::ticks() const {
    FileTypeTicks result{};
    for (int i = 0; i < kFileTypeCount; ++i)
        result[i] = form_.check1[i]->isChecked();
    return result;
}

void SettingsDialog::checkOk() {
    form_.command1->setEnabled(settingsAcceptable(ticks(), form_.text3->text()));
}

void SettingsDialog::tickAll() {
    for (QCheckBox* box : form_.check1)
        box->setChecked(true);
}

void SettingsDialog::setSlotEditable(int index, bool editable) {
    QLineEdit* text = form_.text2[index];
    text->setEnabled(editable);
    QPalette palette = text->palette();
    palette.setColor(QPalette::Base,
                     editable ? QColor(Qt::white) : form_.palette().color(QPalette::Button));
    text->setPalette(palette);
}

void SettingsDialog::browse(int index) {
    QLineEdit* text = form_.text1[index];
    const QString current = text->text();
    const QString start = files::fileExists(current) ? current : QString();
    const QString chosen =
        x_.services.dialogs->openFile(&form_, kBrowseTitle, start, kBrowseFilter);
    if (chosen.isEmpty()) return;  // cancelled

    const QFileInfo info(chosen);
    if (!info.isFile() || !info.isExecutable()) {
        x_.startS(kNotAProgramLine);
        return;
    }
    const QString path = info.absoluteFilePath();
    text->setText(path);
    setTag(text, path);
    setSlotEditable(index, true);
}

void SettingsDialog::accept() {
    if (!form_.command1->isEnabled()) return;

    fullView_.timer1->setInterval(intervalMs(form_.text3->text()));

    if (!x_.c.file1->setPattern(patternFromTicks(ticks())) && x_.reLoad)
        x_.reLoad();  // the folder has gone: the usual fallback

    for (int i = 0; i < 3; ++i) {
        const QString path = tagOf(form_.text1[i]);
        if (path.isEmpty()) continue;
        PicButton* button = x_.c.command24[i];
        const QString commandLine = form_.text2[i]->text();
        button->setToolTip(form_.text1[i]->text());
        setTag(button, commandLine.isEmpty() ? kSlotNotSet : commandLine);
        button->setEnabled(true);
        drawLauncherIcon(*x_.services.icons, path, button);
    }

    setTag(form_.check2, onOff(form_.check2));
    setTag(form_.check3, onOff(form_.check3));
    x_.c.label3->setText(tagOf(form_.check2) == QLatin1String("1") ? kTotalCaption
                                                                   : kNormalCaption);
    close();
}

void SettingsDialog::reject() {
    close();
}

void SettingsDialog::close() {
    closeOverLockedOwner(form_, x_.form);
}

}  // namespace mofu
