#include "talk/help_texts.h"

#include <QHash>
#include <QRegularExpression>

namespace mofu {

namespace {

// Element names of control arrays ("Command19(2)") share their array's text.
const QRegularExpression& arrayElement() {
    static const QRegularExpression re(QStringLiteral(R"(^(\w+)\((\d+)\)$)"));
    return re;
}

const QHash<QString, QString>& table() {
    static const QHash<QString, QString> texts{
        // toolbar
        {QStringLiteral("Command4"), QStringLiteral("*01いま選択されているファイルを移動するよ。")},
        {QStringLiteral("Command3"),
         QStringLiteral("*01いま選択されているファイルをコピーするよ。")},
        {QStringLiteral("Command6"),
         QStringLiteral("*10選択されているファイルを*01削除するボタンだよ。*Re*"
                        "04削除した画像はもう戻せないから、気をつけてね。*07")},
        {QStringLiteral("Command6:trash"),
         QStringLiteral("*10選択されているファイルを*01削除するボタンだよ。*Re*"
                        "04削除した画像はゴミ箱に入るから、*Re*01あとで戻すこともできるよ。*07")},
        {QStringLiteral("Command9"),
         QStringLiteral("*01いま表示している画像のファイル名を*Re変更するボタンだよ。")},
        {QStringLiteral("Command13"),
         QStringLiteral("*01いま表示中の画像を、*Re壁紙として画面の真ん中に設定するよ。*Re*"
                        "16いつまでも同じ壁紙じゃ飽きちゃうでしょ？")},
        {QStringLiteral("Command12"),
         QStringLiteral("*01いま表示中の画像を、*Re並べて壁紙に設定するよ。*Re*"
                        "07小さい画像はこっちの方がいいと思うな。")},
        {QStringLiteral("Command11"),
         QStringLiteral("*01クリップボードの画像を、*Re『 Clipboard(x).BMP "
                        "』というファイル名で保存する事ができるよ。")},
        {QStringLiteral("Command15"), QStringLiteral("*10いま表示している画像のパスを、") +
                                          QStringLiteral("*Re*01クリップボードにコピーするよ。")},
        {QStringLiteral("Command2"), QStringLiteral("*10今表示されている画像を、") +
                                         QStringLiteral("*Re*01クリップボードにコピーするのよ。")},
        {QStringLiteral("Command7"),
         QStringLiteral("*10いま表示中の画像をＢＭＰファイルに変換するよ。") +
             QStringLiteral("*Re*01変換後のファイルは同じフォルダに保存されるの。")},
        {QStringLiteral("Command24"),
         QStringLiteral("*01設定したアプリケーションを起動したり、*"
                        "Reそのアプリケーションで表示している画像を開く事ができるよ。")},
        {QStringLiteral("Command25"),
         QStringLiteral("*01ランチャーの設定をしたり、*Re表示するファイルの種類を設定したりする、*"
                        "Re設定ウインドウを開くのよ。")},
        {QStringLiteral("Command5"),
         QStringLiteral(
             "*01ココをクリックしてゲームをするのよ。*Reハイスコアを狙って頑張ってね。*16")},
        {QStringLiteral("Image4"), QStringLiteral("*07………。")},
        {QStringLiteral("Command10"),
         QStringLiteral("*03私とサヨナラしたい時はここをクリックしてね。*Re*"
                        "04右上の『×』を押してもおんなじだよ。")},

        // inspector column
        {QStringLiteral("Image1"),
         QStringLiteral(
             "*10画像全体を縮小して表示してるの。*Re*01全体を確認したい時はここをみてね。*16")},
        {QStringLiteral("Picture6"),
         QStringLiteral(
             "*01画像のファイルサイズを*Reフロッピーディスクのサイズによって表示するよ。*"
             "Re最高５枚分まで表示できるんだ。")},
        {QStringLiteral("Picture4"),
         QStringLiteral("*10カーソルのまわりの画像を拡大して表示してるの。*Re*"
                        "01拡大率は下のボタンで変更してね。")},
        {QStringLiteral("Command8"), QStringLiteral("*10拡大率を上げるボタンだよ。") +
                                         QStringLiteral("*Re*01最高５倍まで上げられるよ。")},
        {QStringLiteral("Command14"), QStringLiteral("*10拡大率を下げるボタンだよ。") +
                                          QStringLiteral("*Re*01最低は１倍までだよ。")},
        {QStringLiteral("Label6"),
         QStringLiteral("*10今の拡大率が表示されているの。") +
             QStringLiteral("*Re*01拡大率を変更するには、両側のボタンを使ってね。*16")},
        {QStringLiteral("Label4"),
         QStringLiteral("*05いまカーソルのある座標が表示されてるよ。*Re*01画像の一番左上が 0,0 "
                        "なの。*Re*05カーソルが画像の外にある時は、*Re*"
                        "01画像の縦横の大きさを表示するようになってるんだ。")},
        {QStringLiteral("Label5"),
         QStringLiteral("*01いまカーソルのある座標の色情報が表示されるの。*Re左から赤,緑,"
                        "青の順番になってるよ。*Reクリックしてアナログ表示に変換できるの。")},
        {QStringLiteral("Label8"),
         QStringLiteral("*01画像の色情報をグラフで表示するんだよ。*"
                        "Reデジタル表示に戻る時は、ココをクリックしてね。*16")},

        // picture area
        {QStringLiteral("Picture1"),
         QStringLiteral("*10これが今読み込んでいる画像なの、*Re*01マウスをドラッグして、*"
                        "Re画像を動かす事ができるのよ。")},
        {QStringLiteral("Picture5"), QStringLiteral("*10読み込んだ画像はここに表示されるの。*Re*"
                                                    "01上のコマンドでいろんな編集もできるよ。*16")},
        {QStringLiteral("Label7"),
         QStringLiteral("*16いま表示している画像のファイル名が書いてあるよ。")},

        // lists and bottom bar
        {QStringLiteral("File1"),
         QStringLiteral("*01いま開いているフォルダの中の画像が、*Re一覧表示されてるよ。*"
                        "Re実際に絵を見るにはファイル名をクリックしてね。")},
        {QStringLiteral("Command16"),
         QStringLiteral("*01リストのファイルを、*Reぜんぶ選択するボタンだよ。")},
        {QStringLiteral("Command17"),
         QStringLiteral("*01リストのファイルを、*Reぜんぶ選択解除するボタンだよ。")},
        {QStringLiteral("Command18"),
         QStringLiteral("*01いまの選択を反転するボタンなの。*Re") +
             QStringLiteral("*05選択されているファイルは非選択に、*"
                            "Re非選択のファイルは選択済に変わるよ。*01")},
        {QStringLiteral("Label11"),
         QStringLiteral("*01ココにはいま選択しているファイルの数が表示されるの。")},
        {QStringLiteral("Command19"),
         QStringLiteral("*01クリックすると、設定されたパスに*Re一気にジャンプする事ができるよ。*"
                        "Reジャンプパスは、*Re隣の鉛筆マークのコマンドで設定してね。*16")},
        {QStringLiteral("Command1"),
         QStringLiteral("*01ここをクリックすると、*Re右側に入力されたパスに*"
                        "Re直接ジャンプする事ができるの。")},
        {QStringLiteral("Text1"),
         QStringLiteral("*01いま指定されてるパスはここに書いてあるの。*"
                        "Reキーボードから直接パスを入力して、*Reジャンプする事だってできるのよ。")},

        // game
        {QStringLiteral("Command21"),
         QStringLiteral("*01ゲームを終了する時や、ゲームを中断する時に、ココをクリックしてね。")},
        {QStringLiteral("Label9"),
         QStringLiteral("*01ココにvevuさんの体力が表示されているの。*Reマウスをぐりぐり動かして、*"
                        "Re*05vevuさんの体力を０％にしよう！")},
        {QStringLiteral("Label10"),
         QStringLiteral("*01ココにはゲームの残り時間が表示されているの。*"
                        "Reこの時間が０になる前に、*Re*"
                        "05vevuさんの体力を０％にすればゲームをクリアできるよ！*01")},
        {QStringLiteral("Image9"),
         QStringLiteral("*01ココに今冬眠中のモンスターが表示されるのよ。*Re*"
                        "03vevuさんに当たると、１匹づつ連れて行かれちゃうから、*"
                        "Re当たらないように気をつけてね。")},
    };
    return texts;
}

QString setJumpPathText(int index) {
    return QStringLiteral("*10今表示しているパスを、*Re*01") + QString::number(index + 1) +
           QStringLiteral("番のジャンプパスに設定するよ。");
}

QString sizeLabelText(bool totalShown) {
    return totalShown ? QStringLiteral(
                            "*10今選択中の全ての画像のファイルサイズが表示されているの。*"
                            "Re*01単位はＭＢとＫＢとＢから選べるから、*"
                            "Reクリックして変更してね。")
                      : QStringLiteral(
                            "*10いま表示中の画像のファイルサイズが表示されているよ。*"
                            "Re*01単位はＭＢとＫＢとＢから選べるから、*"
                            "Reクリックして変更してね。");
}

}  // namespace

QString helpText(const QString& objectName, bool sizeTotalShown, bool deletedToTrash) {
    if (objectName == QLatin1String("Label3")) return sizeLabelText(sizeTotalShown);
    if (objectName == QLatin1String("Command6") && deletedToTrash)
        return table().value(QStringLiteral("Command6:trash"));

    QString name = objectName;
    const QRegularExpressionMatch element = arrayElement().match(objectName);
    if (element.hasMatch()) {
        name = element.captured(1);
        if (name == QLatin1String("Command20")) return setJumpPathText(element.captured(2).toInt());
    }
    return table().value(name);
}

}  // namespace mofu
