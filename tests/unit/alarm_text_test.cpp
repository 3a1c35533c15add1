#include <gtest/gtest.h>

#include "talk/alarm.h"

using namespace mofu;

TEST(AlarmText, TwelveHourClockWithoutLeadingZeros) {
    EXPECT_EQ(alarmText(QTime(18, 0, 0)), "6:0:0 午後");
    EXPECT_EQ(alarmText(QTime(0, 5, 9)), "12:5:9 午前");
    EXPECT_EQ(alarmText(QTime(12, 30, 0)), "12:30:0 午後");
    EXPECT_EQ(alarmText(QTime(11, 59, 59)), "11:59:59 午前");
}

TEST(AlarmText, ReadsTypedTimes) {
    struct Case {
        QString typed;
        QTime expected;  // invalid: refused
    };
    const Case cases[] = {
        {"18:00", QTime(18, 0)},
        {"9:30:00 午後", QTime(21, 30)},
        {"午後 9:30", QTime(21, 30)},
        {"9:30 PM", QTime(21, 30)},
        {"12:00 午前", QTime(0, 0)},
        {"12:15 午後", QTime(12, 15)},
        {"7:05:03", QTime(7, 5, 3)},
        {"2026/12/24 7:05", QTime(7, 5)},
        {"2026/12/24", QTime(0, 0)},
        // Japanese words, full-width digits
        {"18時30分", QTime(18, 30)},
        {"午後6時30分15秒", QTime(18, 30, 15)},
        {"6時30分 午前", QTime(6, 30)},
        {"7時", QTime(7, 0)},
        {"午後6時半", QTime(18, 30)},
        {"１８：００", QTime(18, 0)},
        {"2026年12月24日", QTime(0, 0)},
        {"2026年12月24日 18時30分", QTime(18, 30)},
        {"12月24日午後9時", QTime(21, 0)},
        {"2026年2月30日", QTime()},
        {"25時", QTime()},
        {"18時30", QTime()},
        {"18時61分", QTime()},
        {"25:00", QTime()},
        {"13:00 午後", QTime()},
        {"9:60", QTime()},
        {"18", QTime()},
        {"abc", QTime()},
        {"", QTime()},
    };
    for (const Case& c : cases) {
        const std::optional<QTime> time = parseAlarmTime(c.typed);
        if (c.expected.isValid()) {
            ASSERT_TRUE(time.has_value()) << c.typed.toStdString();
            EXPECT_EQ(*time, c.expected) << c.typed.toStdString();
        } else {
            EXPECT_FALSE(time.has_value()) << c.typed.toStdString();
        }
    }
}
