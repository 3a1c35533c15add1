#include "launcher/form4.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "launcher/settings_rules.h"
#include "window/controls.h"
#include "window/fonts.h"

namespace mofu {

namespace {

template <typename T>
T* named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

Form4::Form4(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint) {
    setObjectName("Form4");
    setWindowTitle("設定");
    setFont(uiFont());
    // A row taller than the classic dialog, for the frame of today's formats.
    setFixedSize(331, 371);

    // The boxes that hold the size summing and broken-file settings in their tags, on their page
    // before it joins the tabs.
    others_ = new QWidget(this);
    others_->hide();
    check2 = named(new QCheckBox("選択した全てのファイルサイズを表示する。", others_), "Check2");
    check2->setGeometry(10, 15, 271, 21);
    setTag(check2, "0");
    check3 = named(new QCheckBox("破損ファイルチェックをしない。", others_), "Check3");
    check3->setGeometry(10, 165, 271, 21);
    check3->hide();
    setTag(check3, "0");
}

void Form4::build() {
    if (built()) return;
    ssTab1 = named(new QTabWidget(this), "SSTab1");
    ssTab1->setGeometry(10, 10, 311, 311);

    // Launchers.
    auto* launchers = new QWidget;
    for (int i = 0; i < 3; ++i) {
        const int offset = 50 * i;
        text1[i] = named(new QLineEdit(launchers), arrayName("Text1", i));
        text1[i]->setReadOnly(true);
        text1[i]->setGeometry(10, 14 + offset, 271, 21);
        command4[i] = named(new QPushButton("...", launchers), arrayName("Command4", i));
        command4[i]->setGeometry(281, 14 + offset, 21, 21);
        command4[i]->setAccessibleName(QStringLiteral("アプリケーション%1を選ぶ").arg(i + 1));
        label2[i] = named(new ClickLabel(launchers), arrayName("Label2", i));
        label2[i]->setText("コマンドライン");
        label2[i]->setGeometry(10, 38 + offset, 91, 21);
        text2[i] = named(new QLineEdit(launchers), arrayName("Text2", i));
        text2[i]->setGeometry(100, 36 + offset, 201, 21);
    }
    label1 = named(new ClickLabel(launchers), "Label1");
    label1->setText("'*' 今開いている画像のフルパス。");
    label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1->setStyleSheet("color: rgb(0, 0, 255);");
    label1->setGeometry(10, 165, 291, 21);
    ssTab1->addTab(launchers, "ランチャーの設定");

    // File types: the captions are the patterns they stand for.
    auto* types = new QWidget;
    struct FrameRow {
        const char* caption;
        int x, y, w, h;
        std::initializer_list<int> boxes;
    };
    const FrameRow frameRows[] = {
        {"ＧＩＦイメージ", 10, 5, 141, 41, {0, 1}},
        {"ＪＰＥＧイメージ", 10, 50, 291, 41, {2, 3, 4, 5}},
        {"ビットマップイメージ", 160, 5, 141, 41, {6, 7}},
        {"アイコン・ポインタ", 10, 95, 141, 41, {8, 9}},
        {"メタファイル", 160, 95, 141, 41, {10, 11}},
        {"その他", 10, 230, 81, 41, {12}},
        {"ＰＮＧ・ＴＩＦＦ・ＷｅｂＰ", 10, 140, 291, 41, {13, 14, 15, 16}},
        // Today's camera and web formats: a row of their own, the dialog grown to hold it.
        {"ＡＶＩＦ・ＨＥＩＣ・ＪＰＥＧ ＸＬ", 10, 185, 291, 41, {17, 18, 19, 20}},
    };
    const QStringList& captions = fileTypeCaptions();
    for (int f = 0; f < int(frames.size()); ++f) {
        const FrameRow& row = frameRows[f];
        frames[f] = named(new QGroupBox(row.caption, types), arrayName("Frame", f + 1));
        frames[f]->setGeometry(row.x, row.y, row.w, row.h);
        int x = 8;
        for (int index : row.boxes) {
            check1[index] =
                named(new QCheckBox(captions[index], frames[f]), arrayName("Check1", index));
            check1[index]->setGeometry(x, 18, 66, 19);
            x += 70;
        }
    }
    command3 = named(new QPushButton("全てチェック", types), "Command3");
    command3->setGeometry(100, 235, 201, 36);
    ssTab1->addTab(types, "ファイルタイプの設定");

    // Others.
    label3 = named(new ClickLabel(others_), "Label3");
    label3->setText("スライドショーの表示する間隔（秒） :");
    label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label3->setGeometry(10, 45, 241, 21);
    text3 = named(new QLineEdit("5", others_), "Text3");
    text3->setMaxLength(2);
    text3->setGeometry(260, 45, 31, 21);
    ssTab1->addTab(others_, "その他");
    // The page and its boxes were made first: Tab visits them in their place on the page (the
    // other box is never shown).
    setTabOrder(command3, check2);
    setTabOrder(check2, text3);

    command1 = named(new QPushButton("OK", this), "Command1");
    command1->setGeometry(10, 330, 91, 31);
    command2 = named(new QPushButton("キャンセル", this), "Command2");
    command2->setGeometry(230, 330, 91, 31);
}

}  // namespace mofu
