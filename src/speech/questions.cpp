#include "speech/questions.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include "window/controls.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/fonts.h"
#include "window/form1.h"

namespace mofu {

namespace {

// The answers are labels drawn in the balloon; assistive technology sees them as the buttons
// they are, named by their text and pressed through its action.
class AnswerAccessible : public QAccessibleWidget {
public:
    explicit AnswerAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::Button) {
        addControllingSignal(QStringLiteral("mousePressed(QMouseEvent*)"));
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override {
        if (name != pressAction() || !widget()->isEnabled() || !widget()->isVisible()) return;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(), &enter);
    }
};

QAccessibleInterface* answerAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("mofu::ClickLabel") || !object->property("answer").isValid())
        return nullptr;
    return new AnswerAccessible(static_cast<QWidget*>(object));
}

}  // namespace

Questions::Questions(MainContext& context, QObject* parent) : QObject(parent), x_(context) {
    MainControls& c = x_.c;
    for (int i = 0; i < 2; ++i) {
        connect(c.label2[i], &ClickLabel::mouseMoved, this, [this, i] {
            setLook(i, true);
            setLook(1 - i, false);
        });
        connect(c.label2[i], &ClickLabel::mousePressed, this, [this, i](QMouseEvent* event) {
            if (event->button() == Qt::LeftButton) answer(i);
        });
    }
    connect(c.label1, &ClickLabel::mouseMoved, this, [this] {
        setLook(0, false);
        setLook(1, false);
    });
    // The answers take the keyboard too: the one with the focus is drawn as under the pointer.
    QAccessible::installFactory(answerAccessible);
    for (ClickLabel* label : c.label2) {
        label->setProperty("answer", true);
        label->installEventFilter(this);
        // Setting the text made (and cached) a plain label's interface: the next query makes
        // the button's.
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

int Questions::defaultAnswer(int code) {
    // A key pressed in haste must not delete files.
    return code == QuestionDelete ? 1 : 0;
}

bool Questions::eventFilter(QObject* watched, QEvent* event) {
    const int index = watched == x_.c.label2[0] ? 0 : watched == x_.c.label2[1] ? 1 : -1;
    if (index < 0) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            setLook(index, true);
            setLook(1 - index, false);
            break;
        case QEvent::FocusOut:
            setLook(index, false);
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                break;
            switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Space:
                    answer(index);
                    return true;
                case Qt::Key_Escape:
                    answer(1);  // "いいえ" changes nothing
                    return true;
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                case Qt::Key_Left:
                case Qt::Key_Right:
                case Qt::Key_Up:
                case Qt::Key_Down:
                    x_.c.label2[1 - index]->setFocus(Qt::TabFocusReason);
                    return true;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void Questions::setLook(int index, bool highlighted) {
    ClickLabel* label = x_.c.label2[index];
    label->setStyleSheet(highlighted
                             ? QStringLiteral("color: rgb(255, 255, 0); background: transparent;")
                             : QStringLiteral("color: rgb(192, 192, 0); background: transparent;"));
    label->setFont(uiFont(10.5, highlighted));
}

void Questions::ask(int code, const QString& text) {
    x_.startS(text);
    x_.s.questionCode = code;
    allSS(false);
}

void Questions::setYesAction(int code, std::function<YesOutcome()> action) {
    yes_[code] = std::move(action);
}

void Questions::allSS(bool mode) {
    MainControls& c = x_.c;
    const QList<QWidget*> widgets = {
        c.command1,  c.command2,  c.command3,  c.command4,  c.command5,  c.command6,  c.command7,
        c.command8,  c.command9,  c.command10, c.command11, c.command12, c.command13, c.command14,
        c.command15, c.command16, c.command17, c.command18, c.command21, c.command25, c.dir1,
        c.drive1,    c.file1,     c.image1,    c.image4,    c.label3,    c.label4,    c.label5,
        c.label6,    c.label7,    c.label8,    c.label11,   c.picture1,  c.picture2,  c.picture4,
        c.picture5,  c.picture6,  c.text1,
    };
    for (QWidget* w : widgets)
        w->setEnabled(mode);
    for (int i = 0; i < 3; ++i) {
        c.command19[i]->setEnabled(mode);
        c.command20[i]->setEnabled(mode);
        c.command24[i]->setEnabled(mode);
    }
    c.dragAndDrop->setEnabled(mode);
    c.mSpeed->setEnabled(mode);

    for (int i = 0; i < 2; ++i) {
        ClickLabel* label = c.label2[i];
        label->setVisible(!mode);
        if (mode || label->focusPolicy() != Qt::NoFocus) {
            setLook(i, false);
            continue;
        }
        // The answers take the focus from their first question on. A label that takes the focus
        // keeps its text in a document of its own, made when its text is set: made with the
        // window, it was a good part of what the window cost before its first frame. It is made
        // here in the label's own face, so that no other face is loaded for it.
        withApplicationFont(label->font(), [this, label, i] {
            label->setFocusPolicy(Qt::StrongFocus);
            const QString text = label->text();
            label->clear();
            label->setText(text);
            setLook(i, false);
        });
    }
    if (!mode) {
        c.label2[0]->raise();
        c.label2[1]->raise();
        c.label2[defaultAnswer(x_.s.questionCode)]->setFocus(Qt::OtherFocusReason);
    }

    const int zoom = tagOf(c.label6).toInt();
    if (zoom == 1) c.command14->setEnabled(false);
    if (zoom == 5) c.command8->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        if (c.command19[i]->toolTip() == QLatin1String("No")) c.command19[i]->setEnabled(false);
        if (c.command24[i]->toolTip() == QLatin1String("No")) c.command24[i]->setEnabled(false);
    }
    if (x_.form.isMinimized() || x_.form.isMaximized()) c.command5->setEnabled(false);
}

QString Questions::noLine(int code) {
    switch (code) {
        case QuestionAlarm:
            return QStringLiteral("*01アラームの再設定はキャンセルされたよ。");
        case QuestionDelete:
            return QStringLiteral("*01ファイルの削除はキャンセルされたよ。");
        case QuestionWallpaperCentred:
            return QStringLiteral("*01壁紙の中央に設定するのをキャンセルしたよ。");
        case QuestionWallpaperTiled:
            return QStringLiteral("*01壁紙を並べて設定するのをキャンセルしたよ。");
        case QuestionConvert:
            return QStringLiteral("*01画像の変換はキャンセルされたよ。");
        case QuestionJump1:
        case QuestionJump2:
        case QuestionJump3:
            return QStringLiteral("*01パスの設定を取り消したよ。*16");
        default:
            return QString();
    }
}

void Questions::answer(int index) {
    MainState& s = x_.s;
    FileList* list = x_.c.file1;
    s.sayLoaded = false;
    bool reloadAfter = false;

    int returnIndex = -1;
    for (int i = 0; i < list->count() && returnIndex < 0; ++i)
        if (list->isSelected(i)) returnIndex = i;
    if (returnIndex < 0) returnIndex = list->currentIndex();

    const int code = s.questionCode;
    if (index == 0) {
        const auto action = yes_.find(code);
        if (action != yes_.end()) {
            const YesOutcome outcome = action->second();
            if (outcome == YesOutcome::Ended) return;
            reloadAfter = outcome == YesOutcome::ReloadAfter;
        }
    } else if (code == QuestionExit) {
        reloadAfter = true;
    } else {
        const QString line = noLine(code);
        if (!line.isEmpty()) x_.startS(line);
    }
    commonSteps(returnIndex, reloadAfter);
}

void Questions::commonSteps(int returnIndex, bool reloadAfter) {
    allSS(true);
    FileList* list = x_.c.file1;
    if (reloadAfter) {
        if (x_.reLoad) x_.reLoad();
        if (list->count() > 0) {
            int position = qMin(returnIndex, list->count() - 1);
            position = qMax(position, 0);
            list->setSelected(position, true);
        }
    }
    if (x_.s.questionCode == QuestionExit)
        x_.startS(QStringLiteral("*03*03よかった…*Re*01まだ、終わるには早すぎるもんね。*16"));
    list->setFocus();
}

}  // namespace mofu
