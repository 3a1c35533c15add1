#include <gtest/gtest.h>

#include "talk/calendar.h"

using namespace mofu;

namespace {

TwoTexts plain(const QString& d) {
    return {"*04…えっと…、*Re*01今日は、" + d + " だよ。",
            "*01今日はねぇ～、*Re" + d + "だよ。*16"};
}

TwoTexts vernalEquinox(const QString& d) {
    return {"*10今日は、" + d +
                "だから、春分の日だよ。*Re*01昼と夜の長さが同じ日なんだって、*"
                "Re秋には秋分の日ってのもあるんだよ。*16",
            "*03今日は、春分の日だよ。*Re*01だんだん暖かくなってきたなぁ～って思わない？*16"};
}

const TwoTexts leapDay{
    "*01今日は、４年に１度のうるう年だよ。*Re地球の公転が３６５日５時間４８分４６秒だから、*"
    "Re調整するのに１日増えるんだって。",
    "*01今日は、２月２９日で、うるう日だよ。*Reうるう年の年は、*"
    "Reオリンピックが開かれる年でもあるよね。*16"};

}  // namespace

TEST(TimeTalk, TwelveHourClockWithDesignator) {
    const struct {
        QTime time;
        const char* text;
    } cases[] = {
        {QTime(0, 5), "午前 12時 5分"},        {QTime(0, 0), "午前 12時 0分"},
        {QTime(9, 30), "午前 9時 30分"},       {QTime(11, 59), "午前 11時 59分"},
        {QTime(12, 0), "午後 12時 0分"},       {QTime(13, 7), "午後 1時 7分"},
        {QTime(23, 59, 59), "午後 11時 59分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeText(c.time), QString(c.text)) << c.time.toString().toStdString();
}

TEST(TimeTalk, BothTextsCarryTheTime) {
    const TwoTexts texts = timeTalk(QTime(13, 7));
    EXPECT_EQ(texts[0], QString("*09…えっと、今の時間は、*Re*01午後 1時 7分よ。"));
    EXPECT_EQ(
        texts[1],
        QString("*01今の時間は、午後 1時 7分よ！*Re*01予定があるなら早めに準備しようね。*16"));
}

TEST(TimeTalk, EachTextHasHalfTheRange) {
    const struct {
        double r;
        int index;
    } cases[] = {{0.0, 0}, {0.4999, 0}, {0.5, 1}, {0.9999999, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(pickOfTwo(c.r), c.index) << c.r;
}

TEST(DateTalk, DateTextAndKeyHaveNoStrayZeros) {
    EXPECT_EQ(dateText(QDate(1998, 2, 1)), QString("1998年 2月 1日"));
    EXPECT_EQ(dateText(QDate(2024, 12, 31)), QString("2024年 12月 31日"));
    EXPECT_EQ(dateKey(QDate(1998, 2, 1)), QString("02/01"));
    EXPECT_EQ(dateKey(QDate(2024, 12, 31)), QString("12/31"));
}

TEST(DateTalk, VernalEquinoxByTheYearsPlaceInTheLeapCycle) {
    const struct {
        int year;
        const char* key;
    } cases[] = {{2000, "03/20"}, {2001, "03/20"}, {2002, "03/21"},
                 {2003, "03/21"}, {2024, "03/20"}, {2027, "03/21"}};
    for (const auto& c : cases)
        EXPECT_EQ(vernalEquinoxKey(c.year), QString(c.key)) << c.year;
}

TEST(DateTalk, HolidaysDaysOfNoteAndPlainDays) {
    const struct {
        QDate date;
        TwoTexts texts;
    } cases[] = {
        // Fixed dates, whatever the weekday.
        {QDate(2027, 1, 1),
         {"*16あけましておめでとう！*Re*01今日は１月１日だよ！*Re今年もよろしくね！*19",
          "*05ねぇ！今日はお正月だよ！*Re*01今年の抱負はもう考えた？*16"}},
        {QDate(2027, 1, 15),
         {"*01今日は成人の日だからお休みで～す！*Re*16立派な大人になりたいね！",
          "*01今日はねぇ～、*Re2027年 1月 "
          "15日よ。*Re*09…って事は*Wa…、*Re*01…今日は、成人の日だね！*16"}},
        {QDate(2024, 2, 11),
         {"*012024年 2月 11日 "
          "は、建国記念の日だよ。*Re*07今日は、国が成立した事を記念する日なんだって、",
          "*01今日は、2024年 2月 11日で建国記念の日だよ。*Re*04よく 建国記念日 って言うけど、*Re*"
          "01本当は、建国記念の日 って言うんだ。"}},
        {QDate(2026, 9, 23),
         {"*10今日は、2026年 9月 "
          "23日だから、秋分の日だよ。*Re*03これからだんだん寒くなっていくから、*"
          "Re風邪をひいたりしないようにね。",
          "*03今日は、秋分の日(9/23)だから、*Reなくなった先祖の人達をしのぶ日だよ…。"}},
        {QDate(2023, 12, 25),
         {"*01メリークリスマス！！*Re*16今日は、１２月２５日、クリスマスだよ！！",
          "*01今日はクリスマスだね。*Re*07キリスト教のお祭りなんて固いことは言わないで、*Re*"
          "16思いっきり楽しんじゃお！"}},
        // The calendar knows no weekday rules: the second Monday of January, a Monday after a
        // holiday on Sunday and the day between two holidays are ordinary days.
        {QDate(2027, 1, 11), plain("2027年 1月 11日")},
        {QDate(2019, 11, 4), plain("2019年 11月 4日")},
        {QDate(2026, 5, 4), plain("2026年 5月 4日")},
        // The vernal equinox moves with the year's place in the leap cycle.
        {QDate(2000, 3, 20), vernalEquinox("2000年 3月 20日")},
        {QDate(2001, 3, 20), vernalEquinox("2001年 3月 20日")},
        {QDate(2002, 3, 20), plain("2002年 3月 20日")},
        {QDate(2002, 3, 21), vernalEquinox("2002年 3月 21日")},
        {QDate(2000, 3, 21), plain("2000年 3月 21日")},
        // The autumnal one does not.
        {QDate(2024, 9, 22), plain("2024年 9月 22日")},
        // Leap day and its neighbours.
        {QDate(2000, 2, 29), leapDay},
        {QDate(2000, 2, 28), plain("2000年 2月 28日")},
        {QDate(2000, 3, 1), plain("2000年 3月 1日")},
        {QDate(1998, 2, 1), plain("1998年 2月 1日")},
    };
    for (const auto& c : cases) {
        const TwoTexts got = dateTalk(c.date);
        EXPECT_EQ(got[0], c.texts[0]) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(got[1], c.texts[1]) << c.date.toString(Qt::ISODate).toStdString();
    }
}
