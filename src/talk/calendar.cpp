#include "talk/calendar.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace mofu {

namespace {

struct Day {
    QString key;
    TwoTexts texts;
};

// The calendar in the order it is searched; `d` is the date text, `year` picks the vernal
// equinox. Every day not listed gets the plain date texts that follow the table.
std::vector<Day> holidays(const QString& d, int year) {
    return {
        {QStringLiteral("01/01"),
         {QStringLiteral(
              "*16あけましておめでとう！*Re*01今日は１月１日だよ！*Re今年もよろしくね！*19"),
          QStringLiteral("*05ねぇ！今日はお正月だよ！*Re*01今年の抱負はもう考えた？*16")}},
        {QStringLiteral("01/15"),
         {QStringLiteral("*01今日は成人の日だからお休みで～す！*Re*16立派な大人になりたいね！"),
          QStringLiteral("*01今日はねぇ～、*Re") + d +
              QStringLiteral("よ。*Re*09…って事は*Wa…、*Re*01…今日は、成人の日だね！*16")}},
        {QStringLiteral("02/03"),
         {QStringLiteral(
              "*01今日は、２月３日で節分だよ。*Re*05豆をビシバシまいて、鬼をやっつけちゃお！*16"),
          QStringLiteral(
              "*05鬼はぁ～そとぉ！　福はぁ～うちぃ！*Re*01２月３日。　今日は節分だよ！*16")}},
        {QStringLiteral("02/11"),
         {QStringLiteral("*01") + d +
              QStringLiteral(
                  " は、建国記念の日だよ。*Re*07今日は、国が成立した事を記念する日なんだって、"),
          QStringLiteral("*01今日は、") + d +
              QStringLiteral("で建国記念の日だよ。*Re*04よく 建国記念日 "
                             "って言うけど、*Re*01本当は、建国記念の日 って言うんだ。")}},
        {QStringLiteral("02/14"),
         {QStringLiteral("*01今日は、") + d +
              QStringLiteral("、バレンタインデー！*Reあなたの成果はどうだったかな？*16"),
          QStringLiteral("*03…ねぇ、今日は何の日だか知ってる？*Re*07男の子も女の子も、*"
                         "Reみ～んなそわそわしちゃう日だよね。*19")}},
        {QStringLiteral("02/29"),
         {QStringLiteral("*01今日は、４年に１度のうるう年だよ。*"
                         "Re地球の公転が３６５日５時間４８分４６秒だから、*"
                         "Re調整するのに１日増えるんだって。"),
          QStringLiteral("*01今日は、２月２９日で、うるう日だよ。*Reうるう年の年は、*"
                         "Reオリンピックが開かれる年でもあるよね。*16")}},
        {QStringLiteral("03/03"),
         {QStringLiteral("*01ねぇ、今日は３月３日、ひな祭りだよ。*16"),
          QStringLiteral("*16今日は、ひな祭りだよ。*Reひな人形とかを飾って、*"
                         "Re女の子の幸せを願う日なんだ。")}},
        {vernalEquinoxKey(year),
         {QStringLiteral("*10今日は、") + d +
              QStringLiteral("だから、春分の日だよ。*Re*01昼と夜の長さが同じ日なんだって、*"
                             "Re秋には秋分の日ってのもあるんだよ。*16"),
          QStringLiteral(
              "*03今日は、春分の日だよ。*Re*01だんだん暖かくなってきたなぁ～って思わない？*16")}},
        {QStringLiteral("04/01"),
         {QStringLiteral("*01今日はエイプリルフールだよ！*Re*07だまされ無いように気を付けてね！"),
          QStringLiteral("*01今日は嘘を付いても良い日、エイプリルフールだよ！*"
                         "Re良い嘘を考えて、色んな人をだましましょ！*16")}},
        {QStringLiteral("04/29"),
         {QStringLiteral(
              "*01ねぇ、今日は、4月 "
              "29日だから、みどりの日だけど、*Re*04なんのためにあるかわかる？*Re*"
              "01なんか、自然の恩恵（おんけい）に感謝して、*Re*07豊かな心をはぐくむひなんだって、"),
          QStringLiteral("*10今日はみどりの日でお休みだよ。*Re*01そろそろ暖かくなってきたし、*"
                         "Re野山の緑を楽しみに出かけるのもいいかもね。*16")}},
        {QStringLiteral("05/03"),
         {QStringLiteral(
              "*01ねぇ、今日は、5月 "
              "3日だから、憲法記念日だよ。*Re*05日本国憲法が、試行された事を記念する日なんだ。*01"),
          QStringLiteral("*01今日は、") + d +
              QStringLiteral("。*Re憲法記念日だからお休みだね。*Re*"
                             "07休みなら何でもいいや！なんて思ってちゃダメだよ。")}},
        {QStringLiteral("05/05"),
         {QStringLiteral("*01今日はねぇ、5月 "
                         "5日だから、子供の日だよ。*Re子供の成長や幸福を願う日なんだ。*Re*"
                         "06連休ももうすぐ終わりって思うと、*Re*03ちょっと寂しいかな？*07"),
          QStringLiteral("*01今日は子供の日、端午の節句だよ。*Re*04節句は年に５回あるんだけど、*Re*"
                         "07お休みはこの日だけなの。*Re他の日も休みにしてくれたっていいのにね。")}},
        {QStringLiteral("06/10"),
         {QStringLiteral("*01今日は、６月１０日だよ。*"
                         "Re今日は初めて水時計が使用された事を記念する、*Re時の記念日なんだ。"),
          QStringLiteral(
              "*01今日は、時の記念日だよ。*Re*03時間尊重の意識を高める日なんだって。*01")}},
        {QStringLiteral("07/07"),
         {QStringLiteral("*01今日は、７月７日で七夕だよ！*Re*10こと座の織り姫と、わし座の彦星が、*"
                         "Re*01年に１度だけあう事ができる日なんだ。*16"),
          QStringLiteral("*01今日は七夕だよ。*Re昔は、女の子の手芸の上達を願った日だったの。*Re*"
                         "16貴方はどんな願い事をするのかな？")}},
        {QStringLiteral("07/20"),
         {QStringLiteral("*01今日は、") + d +
              QStringLiteral(" で、海の日。*Re*16青い海っていいよね！*Re*01…*Wa*"
                             "06私もそろそろ泳ぎに行きたいなぁ～。"),
          QStringLiteral("*01今日は、") + d +
              QStringLiteral(" で、海の日だよ。*Re*08自然が無くなって行く今だけど、*Re*"
                             "03青い海。青い空をいつまでも残しておきたいね。*16")}},
        {QStringLiteral("09/15"),
         {QStringLiteral("*01今日は、") + d +
              QStringLiteral(
                  "だから、敬老の日。*Re*07お年寄りのおかげでいまの私たちがいるんだから、*Re*"
                  "05大切にしてあげなきゃだめだよ！"),
          QStringLiteral("*01いつも置物みたいに扱っている人も、*Re*"
                         "03敬老の日ぐらいは、いたわってあげようね。*16")}},
        {QStringLiteral("09/23"),
         {QStringLiteral("*10今日は、") + d +
              QStringLiteral("だから、秋分の日だよ。*Re*03これからだんだん寒くなっていくから、*"
                             "Re風邪をひいたりしないようにね。"),
          QStringLiteral(
              "*03今日は、秋分の日(9/23)だから、*Reなくなった先祖の人達をしのぶ日だよ…。")}},
        {QStringLiteral("10/10"),
         {QStringLiteral("*01ねぇ、今日は、10月 "
                         "10日だから、体育の日だけど、*Reなんで体育の日かわかる？*Re*"
                         "05実はね、１９６４年の東京オリンピックの*Re*"
                         "01開会日を記念して、１９９６年に制定されたんだよ。"),
          QStringLiteral("*10今日は、１０月１０日で体育の日。*Re*04ふだん運動不足の人も、*Re*"
                         "07ちょっと運動してみたらどうかな？")}},
        {QStringLiteral("11/03"),
         {QStringLiteral("*09…え～っと、*01今日は、１１月３日で文化の日です。*Re*"
                         "04日本国憲法の公布にちなんだ休日。*Re*07…だったかな？"),
          QStringLiteral("*01今日は") + d +
              QStringLiteral("でお休みです。*Re*07どうして休日なのか忘れてる人はいないかな？")}},
        {QStringLiteral("11/15"),
         {QStringLiteral("*01今日は、七五三だよ！*Re男の子は、３歳と５歳。*"
                         "Re女の子は、３歳と７歳の時に、*Re氏神におまいりする日なんだ。"),
          QStringLiteral(
              "*01１１月１５日。　今日は、七五三だね。*"
              "Re７・５・３って数字は、めでたい数字だから、*Reお祝いとかにも使用するんだって。")}},
        {QStringLiteral("11/23"),
         {QStringLiteral("*01ねぇ、今日は、勤労感謝の日だよ。*Re昔は新米をお供えして神様に感謝する*"
                         "Re「新嘗祭」の日だったの。"),
          QStringLiteral("*01今日は、") + d +
              QStringLiteral("です。*Re*16今日一日くらいはのんびりしてもいいかもね。")}},
        {QStringLiteral("12/23"),
         {QStringLiteral("*07今日は、天皇が生まれたから休みなんだって。"),
          QStringLiteral("*01今日は、") + d +
              QStringLiteral("で、天皇誕生日だね。*Re*03今年も残り少なくなってきたけど、*Re*"
                             "07あなたはいい一年にできた？")}},
        {QStringLiteral("12/24"),
         {QStringLiteral(
              "*16ねぇ！今日は、12月 "
              "24日だから、*Reクリスマスイヴだよ！*Re*01サンタさんは来てくれるかな？*16"),
          QStringLiteral("*01今日は、") + d +
              QStringLiteral("、クリスマスイヴだよ！*Re*16街もにぎやかになる時だよね！")}},
        {QStringLiteral("12/25"),
         {QStringLiteral("*01メリークリスマス！！*Re*16今日は、１２月２５日、クリスマスだよ！！"),
          QStringLiteral(
              "*01今日はクリスマスだね。*Re*07キリスト教のお祭りなんて固いことは言わないで、*Re*"
              "16思いっきり楽しんじゃお！")}},
    };
}

TwoTexts plainDay(const QString& d) {
    return {QStringLiteral("*04…えっと…、*Re*01今日は、") + d + QStringLiteral(" だよ。"),
            QStringLiteral("*01今日はねぇ～、*Re") + d + QStringLiteral("だよ。*16")};
}

}  // namespace

int pickOfTwo(double r) {
    return std::clamp(int(r * 2), 0, 1);
}

QString timeText(const QTime& time) {
    const int hour = time.hour();
    const int onDial = hour % 12 == 0 ? 12 : hour % 12;
    return (hour < 12 ? QStringLiteral("午前") : QStringLiteral("午後")) + QLatin1Char(' ') +
           QString::number(onDial) + QStringLiteral("時 ") + QString::number(time.minute()) +
           QStringLiteral("分");
}

QString dateText(const QDate& date) {
    return QString::number(date.year()).rightJustified(4, QLatin1Char('0')) +
           QStringLiteral("年 ") + QString::number(date.month()) + QStringLiteral("月 ") +
           QString::number(date.day()) + QStringLiteral("日");
}

QString dateKey(const QDate& date) {
    return QStringLiteral("%1/%2")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString vernalEquinoxKey(int year) {
    const int remainder = ((year % 4) + 4) % 4;
    return remainder <= 1 ? QStringLiteral("03/20") : QStringLiteral("03/21");
}

TwoTexts timeTalk(const QTime& time) {
    const QString t = timeText(time);
    return {QStringLiteral("*09…えっと、今の時間は、*Re*01") + t + QStringLiteral("よ。"),
            QStringLiteral("*01今の時間は、") + t +
                QStringLiteral("よ！*Re*01予定があるなら早めに準備しようね。*16")};
}

TwoTexts dateTalk(const QDate& date) {
    const QString d = dateText(date);
    const QString key = dateKey(date);
    for (Day& day : holidays(d, date.year()))
        if (day.key == key) return std::move(day.texts);
    return plainDay(d);
}

}  // namespace mofu
