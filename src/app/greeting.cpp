#include "app/greeting.h"

#include "speech/speech_engine.h"

namespace mofu {

QString greetingForHour(int hour) {
    struct Row {
        int lastHour;
        const char* text;
    };
    static const Row rows[] = {
        {3, "*07どうしたの？こんな遅くに？*01"},
        {6, "*02あっ、*Wa*01おはよぉ～！*Re今朝はずいぶん早いんだね。*16"},
        {8, "*01おはよぉ～！*Re*05今日も一日頑張ろうねっ！*16"},
        {10, "*03もう、操作にはなれた？*Re*16わからない事があったらいつでも呼んでね！"},
        {12,
         "*01もう、お昼の時間だよ。*Re*03ご飯は食べた？*Re*05チャンと食べないとお腹すいちゃうぞ。"},
        {14, "*16また起動してくれて嬉しいな。*Re*01じゃ、さっそくお仕事はじめましょ！*16"},
        {16,
         "*03仕事はかどってる？*Re*01私でお手伝いできることがあったら、*Reいつでも呼んでね。*16"},
        {17, "*03たまには休憩をいれないと、*Re体が駄目になっちゃうから、気をつけてね。"},
        {20,
         "*04だんだん暗くなってきたね。*Re*03目を悪くしないように、*"
         "Reお部屋の電気はちゃんとつけてね。"},
        {22, "*01もうそろそろ寝る時間だね。*Re*03あんまり起きてないで早めに寝ようね。"},
        {23, "*03こんな遅くまで大変だね…。"},
    };
    for (const Row& row : rows)
        if (hour <= row.lastHour) return QString::fromUtf8(row.text);
    return QString::fromUtf8(rows[std::size(rows) - 1].text);
}

const QStringList& greetingTips() {
    static const QStringList tips{
        "このソフトのバグなどを発見したら*Re是非メールを送ってね。*16",
        "*11わからない所はマウスで右クリックしてね。*Re簡単だけど、私が説明してあげるよ。*16",
        "ファンクションキーの『 f･1 "
        "』を押すとヘルプが表示されるよ。*Reヘルプを見ると今までわからなかった機能とかが*Re*"
        "Sc発見できるかもしれないから、是非読んでおこうね。*16",
        "いつも起動してくれてありがとう。*16*Reこれからもよろしくね。",
        "*05いきなりだけど、ワンポイントアドバイス！*Re*"
        "01読みこんだグラフィックをダブルクリックすると、*Reグラフィックを全体表示できるよ。",
        "*05いきなりだけど、ワンポイントアドバイスだよ。*Re*"
        "01コントロールやシフトと一緒にファイルを選択すると、*Re複数のファイルを選択できるんだ。",
        "ゲームは焦らないで落ち着いてやるのがコツ。*"
        "Re危ないと思ったら、外に飛び出してみるのもアリだよ。",
        "*05同じ作者の『モフのらくがき帳』もよろしくね！*Re*01のんびりお絵かきできるソフトなんだ。*"
        "16",
    };
    return tips;
}

QString nameGreeting(const QString& name, int tipIndex) {
    return QStringLiteral("*01こんにちは。　") + literalSpeech(name) + QStringLiteral("さん。*Re") +
           greetingTips().value(tipIndex);
}

}  // namespace mofu
