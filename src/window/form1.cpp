/*
 * Builds the main window: the constructor sets the window's name, icon and font, has
 * createControls fill every child control into `c_` and createMenus the pop-up menus, then lays
 * the controls out and only then makes the outer placement. Controls are made in the order they
 * should stack, since a sibling made later lies above those made before it, so moving a creation
 * line can hide one control under another. The helpers in the unnamed namespace give each control
 * its object name and its usual look in one expression. Close, resize and window-state events are
 * handed on to the `onCloseRequest` and `onResized` callbacks, when they are set.
 */
#include "window/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "window/assets.h"
#include "window/controls.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/fonts.h"
#include "window/layout.h"
#include "window/outer_placement.h"

namespace mofu {

namespace {

// Sets the object name and hands back the same pointer with its own type, so a control can be
// made, named and stored in `c_` in one line.
template <typename T>
T* named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// Every toolbar button is made the same way: named, given its asset icon and tool tip, with
// auto-raise turned off.
PicButton* toolButton(QWidget* parent, const QString& name, const char* icon,
                      const QString& toolTip) {
    auto* b = named(new PicButton(parent), name);
    b->setIcon(assetIcon(QLatin1String(icon)));
    b->setToolTip(toolTip);
    b->setAutoRaise(false);
    return b;
}

ClickLabel* label(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* l = named(new ClickLabel(parent), name);
    l->setText(text);
    return l;
}

// A label with centred text inside a sunken box frame, filling its own background.
ClickLabel* boxLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = label(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    return l;
}

// A hidden holder for a picture; its picture can be copied from it, as the monster places take
// theirs from `image10`.
ImageBox* storedImage(QWidget* parent, const QString& name, const char* asset) {
    auto* box = named(new ImageBox(parent), name);
    box->setPicture(assetImage(QLatin1String(asset)));
    box->hide();
    return box;
}

}  // namespace

Form1::Form1(Volumes* volumes, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(assetIcon(QLatin1String("app_icon")));
    // The font is set before any control exists, so every control that sets no font of its own
    // takes this one from the form.
    setFont(uiFont());
    createControls(volumes);
    createMenus();
    // Needs `c_` already filled by createControls.
    placeFirstLayout(c_);
    // Made last, once the controls are created and laid out; placeOuter and setMinimumOuterSize
    // rely on it existing.
    placement_ = new OuterPlacement(*this);
}

void Form1::placeOuter(const QRect& outer, const QSize& least) {
    placement_->place(outer, least);
}

void Form1::setMinimumOuterSize(const QSize& outer) {
    placement_->setMinimumOuterSize(outer);
}

Form1::~Form1() = default;

void Form1::createControls(Volumes* volumes) {
    // Toolbar. The pictures show what each button does; the tool tips name it.
    c_.command4 = toolButton(this, "Command4", "btn_move", "ファイルの移動");
    c_.command3 = toolButton(this, "Command3", "btn_copy", "ファイルのコピー");
    c_.command6 = toolButton(this, "Command6", "btn_delete", "ファイルの削除");
    c_.command9 = toolButton(this, "Command9", "btn_rename", "ファイル名の変更");
    c_.command13 = toolButton(this, "Command13", "btn_wall_center", "壁紙（中央）");
    c_.command12 = toolButton(this, "Command12", "btn_wall_tile", "壁紙（並べて）");
    c_.command11 = toolButton(this, "Command11", "btn_clip_to_file", "クリップボードの画像を保存");
    c_.command15 = toolButton(this, "Command15", "btn_path_to_clip", "パスをクリップボードへ");
    c_.command2 = toolButton(this, "Command2", "btn_pic_to_clip", "画像をクリップボードへ");
    c_.command7 = toolButton(this, "Command7", "btn_to_bmp", "ＢＭＰに変換");
    // Three launcher buttons, each with "No" as both tool tip and tag; the object name uses the
    // index from 0 while the spoken name counts from 1, so index 0 gets a spoken name ending in 1.
    for (int j = 0; j < 3; ++j) {
        c_.command24[j] = toolButton(this, arrayName("Command24", j), "launcher_default", "No");
        c_.command24[j]->setSpokenName(QStringLiteral("アプリケーション%1").arg(j + 1));
        setTag(c_.command24[j], "No");
    }
    c_.command25 = toolButton(this, "Command25", "btn_settings", "設定");
    // Made before `command5`, so the game button, once shown, lies above this spot.
    c_.image4 = named(new ImageBox(this), "Image4");  // invisible spot, still clickable
    c_.command5 = toolButton(this, "Command5", "btn_game", "ゲーム");
    // The game button starts hidden.
    c_.command5->hide();
    c_.command10 = toolButton(this, "Command10", "btn_exit", "終了");

    // Navigator.
    c_.drive1 = named(new DriveList(volumes, this), "Drive1");
    c_.dir1 = named(new FolderList(this), "Dir1");
    c_.file1 = named(new FileList(this), "File1");
    c_.command16 = toolButton(this, "Command16", "btn_select_all", "全て選択");
    c_.command17 = toolButton(this, "Command17", "btn_select_none", "全て選択解除");
    c_.command18 = toolButton(this, "Command18", "btn_invert", "選択の反転");
    c_.shape5 = named(new Shape(this), "Shape5");
    c_.shape5->setBorderColor(QColor(128, 128, 128));
    c_.label11 = label(this, "Label11", "0");
    c_.label11->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The three jump buttons start with "No" as tool tip; each set-jump button's tool tip counts
    // from 1, so index 2 reads with 3.
    for (int j = 0; j < 3; ++j) {
        c_.command19[j] = toolButton(this, arrayName("Command19", j), "btn_jump", "No");
        c_.command19[j]->setSpokenName(QStringLiteral("ジャンプパス%1").arg(j + 1));
        c_.command20[j] = toolButton(this, arrayName("Command20", j), "btn_set_jump",
                                     QStringLiteral("ジャンプパス%1の設定").arg(j + 1));
    }
    c_.command1 = toolButton(this, "Command1", "btn_load", "パスへジャンプ");
    // The line edit is made while the application's font is lent as the form's own, so making it
    // loads only the face the form uses.
    withApplicationFont(font(), [this] { c_.text1 = named(new QLineEdit(this), "Text1"); });

    // Viewport: background image, then the file-name label, then the picture on top.
    c_.picture5 = named(new PictureBox(this), "Picture5");
    // The viewport takes the palette's window colour as its background.
    c_.picture5->setBackground(palette().color(QPalette::Window));
    c_.picture5->setBorder(true);
    c_.picture5->setMouseTracking(true);
    // The name label and the picture are children of the viewport, so they move with it and are
    // clipped to it.
    c_.label7 = label(c_.picture5, "Label7");
    c_.label7->setAlignment(Qt::AlignCenter);
    c_.label7->setFont(uiFont(10.5, true));
    c_.label7->setStyleSheet("color: rgb(0, 0, 255); background: transparent;");
    c_.picture1 = named(new PictureBox(c_.picture5), "Picture1");
    c_.picture1->setAutoSize(true);
    c_.picture1->setMouseTracking(true);
    // Auto-sized, and starting with no size at all until a picture is given to it.
    c_.picture1->resize(0, 0);
    // Five hidden 32 by 32 sprites inside the viewport, all showing the same asset at first.
    for (int i = 0; i < 5; ++i) {
        c_.image5[i] = named(new ImageBox(c_.picture5), arrayName("Image5", i));
        c_.image5[i]->setPicture(assetImage(QLatin1String("vevu")));
        c_.image5[i]->resize(32, 32);
        c_.image5[i]->hide();
    }

    // Speech balloon: the frame first, so the face and the text lie above it.
    c_.shape1 = named(new Shape(this), "Shape1");
    c_.shape1->setBorderColor(Qt::white);
    c_.shape1->setFillColor(Qt::black);
    c_.shape1->setBorderWidth(2);
    c_.shape1->setRounded(true);
    c_.picture2 = named(new PictureBox(this), "Picture2");
    c_.picture2->setBackground(Qt::black);
    c_.label1 = label(this, "Label1");
    c_.label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c_.label1->setStyleSheet("color: rgb(255, 255, 255); background: rgb(0, 0, 0);");
    c_.label1->setFont(uiFont(10.5));
    // Plain text, so characters in the balloon text that look like markup are shown as written.
    c_.label1->setTextFormat(Qt::PlainText);
    c_.label1->setElidedLines(true);
    const QStringList answers{"はい", "いいえ"};
    // Index 0 takes the first answer and index 1 the second; both stay hidden until shown.
    for (int j = 0; j < 2; ++j) {
        c_.label2[j] = label(this, arrayName("Label2", j), answers[j]);
        c_.label2[j]->setAlignment(Qt::AlignCenter);
        c_.label2[j]->setFont(uiFont(10.5));
        c_.label2[j]->setStyleSheet("color: rgb(192, 192, 0); background: transparent;");
        c_.label2[j]->hide();
    }
    c_.picture3 = named(new PictureBox(this), "Picture3");
    // A hidden holder for the face pictures.
    c_.picture3->setPicture(assetImage(QLatin1String("faces")));
    c_.picture3->hide();

    // Inspector column.
    c_.image1 = named(new ImageBox(this), "Image1");
    c_.image1->setBorder(true);
    c_.picture6 = named(new PictureBox(this), "Picture6");
    c_.picture6->setBackground(QColor(192, 192, 192));
    // The size label is a child of the gauge box, so it is drawn inside it; its tag is "KB".
    c_.label3 = boxLabel(c_.picture6, "Label3", "--KB");
    setTag(c_.label3, "KB");
    c_.picture7 = named(new PictureBox(this), "Picture7");
    c_.picture7->setPicture(assetImage(QLatin1String("gauge")));
    c_.picture7->hide();
    c_.picture4 = named(new PictureBox(this), "Picture4");
    c_.picture4->setBorder(true);
    c_.picture4->setBackground(palette().color(QPalette::Base));  // follows a dark desktop
    c_.command8 = toolButton(this, "Command8", "zoom_up", "拡大率を上げる");
    // The caption and the tag start out matching: "×3" shown, "3" as the tag.
    c_.label6 = label(this, "Label6", "×3");
    c_.label6->setAlignment(Qt::AlignCenter);
    setTag(c_.label6, "3");
    c_.command14 = toolButton(this, "Command14", "zoom_down", "拡大率を下げる");
    // Tag "Px" for the coordinates label.
    c_.label4 = boxLabel(this, "Label4", "---,---");
    setTag(c_.label4, "Px");
    // The bars lie under the colour label; the captionless Label8 above them takes the
    // clicks while the numbers are hidden.
    c_.shape2 = named(new Shape(this), "Shape2");
    c_.shape2->setFillColor(QColor(255, 0, 0));
    c_.shape2->setBorderWidth(0);
    c_.shape4 = named(new Shape(this), "Shape4");
    c_.shape4->setFillColor(QColor(0, 0, 255));
    c_.shape4->setBorderWidth(0);
    c_.shape3 = named(new Shape(this), "Shape3");
    c_.shape3->setFillColor(QColor(0, 255, 0));
    c_.shape3->setBorderWidth(0);
    c_.label8 = label(this, "Label8");
    c_.label8->setStyleSheet("background: transparent;");
    // Made after `label8`, so the colour numbers lie above the click-taking label and the bars.
    c_.label5 = boxLabel(this, "Label5", "---,---,---");

    // Background tiles.
    c_.picture8 = named(new PictureBox(this), "Picture8");
    c_.picture8->hide();
    c_.picture9 = named(new PictureBox(this), "Picture9");
    c_.picture9->setPicture(assetImage(QLatin1String("tile_hearts")));
    c_.picture9->hide();
    c_.picture10 = named(new PictureBox(this), "Picture10");
    c_.picture10->setPicture(assetImage(QLatin1String("tile_girl")));
    c_.picture10->hide();

    // The game's elements, hidden until a game runs.
    c_.command21 = named(new PicButton(this), "Command21");
    c_.command21->setText("END");
    c_.command21->hide();
    c_.label9 = label(this, "Label9", "vevuさん体力 : 100%");
    c_.label9->setAlignment(Qt::AlignCenter);
    c_.label9->hide();
    c_.label10 = label(this, "Label10", "残り時間 : 1000秒");
    c_.label10->setAlignment(Qt::AlignCenter);
    c_.label10->hide();
    // Four stored pictures; the loop below copies only the first three into the three monster
    // places, so `image10` must be filled before `image9`.
    const char* monsters[] = {"monster_0", "monster_1", "monster_2", "monster_taken"};
    for (int j = 0; j < 4; ++j)
        c_.image10[j] = storedImage(this, arrayName("Image10", j), monsters[j]);
    for (int j = 0; j < 3; ++j) {
        c_.image9[j] = named(new ImageBox(this), arrayName("Image9", j));
        c_.image9[j]->setPicture(c_.image10[j]->picture());
        c_.image9[j]->hide();
    }
    c_.image7 = storedImage(this, "Image7", "vevu");
    c_.image6 = storedImage(this, "Image6", "vevu_caught");
    c_.image8 = storedImage(this, "Image8", "cursor_game");
    c_.image2 = storedImage(this, "Image2", "cursor_open_hand");
    c_.image11 = storedImage(this, "Image11", "overview_game");

    // Timers.
    c_.timer1 = named(new QTimer(this), "Timer1");
    c_.timer2 = named(new QTimer(this), "Timer2");
    c_.timer2->setInterval(50);
    c_.timer3 = named(new QTimer(this), "Timer3");
    c_.timer3->setInterval(500);
}

// Every menu is a child of the form, attached to no menu bar, so each is only shown as a pop-up.
void Form1::createMenus() {
    c_.mMofu = named(new QMenu("モフの設定。", this), "M_Mofu");
    c_.mSpeed = named(c_.mMofu->addMenu("喋るスピード"), "M_Speed");
    const QStringList speeds{"とっても速い", "速い", "普通", "遅い", "とっても遅い"};
    // The speed actions fill indices 1 to 5, leaving index 0 null; `speeds[i - 1]` gives index 1
    // the first caption. No action group is made, so checking one action does not uncheck the
    // others.
    for (int i = 1; i <= 5; ++i) {
        c_.m1Speed[i] = named(c_.mSpeed->addAction(speeds[i - 1]), arrayName("M1_Speed", i));
        c_.m1Speed[i]->setCheckable(true);
    }

    c_.m4MofuSpeek = named(new QMenu("話し掛ける", this), "M4_MofuSpeek");
    c_.m4Time = named(c_.m4MofuSpeek->addAction("今の時間は？"), "M4_Time");
    c_.m4Date = named(c_.m4MofuSpeek->addAction("今日の日付は？"), "M4_Date");
    c_.sen2 = named(c_.m4MofuSpeek->addSeparator(), "Sen2");
    c_.m4Alarm = named(c_.m4MofuSpeek->addAction("アラームの設定"), "M4_Alarm");
    c_.m4HighS = named(c_.m4MofuSpeek->addAction("ハイスコアは？"), "M4_HighS");
    // The high-score question is hidden from the start.
    c_.m4HighS->setVisible(false);

    // This menu's title is the same string as its object name.
    c_.m2MenuKakure = named(new QMenu("M2_MenuKakure", this), "M2_MenuKakure");
    c_.dragAndDrop = named(c_.m2MenuKakure->addMenu("ドラック＆ドロップされた時"), "DragAndDrop");
    c_.m2FileLoad = named(c_.dragAndDrop->addAction("ファイルのあるフォルダを開く"), "M2_FileLoad");
    c_.sen1 = named(c_.dragAndDrop->addSeparator(), "Sen1");
    c_.m2Copy = named(c_.dragAndDrop->addAction("ファイルをコピーする"), "M2_Copy");
    c_.m2Idou = named(c_.dragAndDrop->addAction("ファイルを移動する"), "M2_Idou");
}

// The flag is set before close(), so closeEvent accepts without calling `onCloseRequest`.
void Form1::closeQuietly() {
    closingQuietly_ = true;
    close();
}

void Form1::closeEvent(QCloseEvent* event) {
    // The close is accepted when closing quietly, when no handler is set, or when the handler
    // agrees. `spontaneous()` is true for a request from the window system, such as the close
    // button, and false for one from close() in code.
    if (closingQuietly_ || !onCloseRequest || onCloseRequest(event->spontaneous())) {
        event->accept();
        return;
    }
    event->ignore();
}

// The base handler runs first, so the form already has its new size when `onResized` runs.
void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onResized) onResized();
}

// `onResized` also hears of changes such as minimising or maximising, which need not come with a
// resize event of their own.
void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && onResized) onResized();
}

}  // namespace mofu
