#include <gtest/gtest.h>

#include "launcher/settings_rules.h"
#include "settings/settings.h"

using namespace mofu;

namespace {

FileTypeTicks ticksOf(std::initializer_list<int> indexes) {
    FileTypeTicks ticks{};
    for (int i : indexes)
        ticks[i] = true;
    return ticks;
}

}  // namespace

TEST(SettingsRules, TicksFromPattern) {
    struct Case {
        QString pattern;
        FileTypeTicks expected;
    };
    const Case cases[] = {
        // "*.JPE" occurs inside "*.JPEG".
        {"*.JPEG", ticksOf({3, 4})},
        {"*.jpg;*.gif", ticksOf({0, 2})},
        {"*.*", ticksOf({})},
        {"", ticksOf({})},
        // "*.TIF" occurs inside "*.TIFF".
        {"*.TIFF;*.webp", ticksOf({14, 15, 16})},
        // A pattern stored before the new types were known ticks none of them.
        {"*.PNG;*.TIF;*.TIFF;*.WEBP", ticksOf({13, 14, 15, 16})},
        {"*.heif;*.Jxl", ticksOf({19, 20})},
        {kDefaultFileType,
         ticksOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticksFromPattern(c.pattern), c.expected) << c.pattern.toStdString();
}

TEST(SettingsRules, PatternFromTicks) {
    EXPECT_EQ(patternFromTicks(ticksOf(
                  {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})),
              QString("*.GIF;*.XBM;*.JPG;*.JPE;*.JPEG;*.JFIF;*.BMP;*.RLE;*.ICO;*.CUR;*.WMF;*.EMF;"
                      "*.XIF;*.PNG;*.TIF;*.TIFF;*.WEBP;*.AVIF;*.HEIC;*.HEIF;*.JXL"));
    EXPECT_EQ(patternFromTicks(ticksOf({12, 6})), QString("*.BMP;*.XIF"));
    EXPECT_EQ(patternFromTicks(ticksOf({})), QString());
    // A pattern read back through the boxes adds "*.JPE" next to "*.JPEG" and drops what has
    // no box, such as the default's "*.ANI".
    EXPECT_EQ(patternFromTicks(ticksFromPattern("*.JPEG;*.BMP")), QString("*.JPE;*.JPEG;*.BMP"));
    const QString firstOk = patternFromTicks(ticksFromPattern(kDefaultFileType));
    EXPECT_TRUE(kDefaultFileType.contains("*.ANI"));
    EXPECT_FALSE(firstOk.contains("ANI")) << firstOk.toStdString();
    EXPECT_EQ(firstOk.split(';').size(), kFileTypeCount);
}

TEST(SettingsRules, IntervalAcceptance) {
    struct Case {
        const char* text;
        bool accepted;
        int ms;  // the timer's interval when accepted
    };
    const Case cases[] = {
        {"1.", true, 1000}, {"1", true, 1000},  {"60", true, 60000}, {"5", true, 5000},
        {" 7", true, 7000}, {"+2", true, 2000}, {"61", false, 0},    {".5", false, 0},
        {"0", false, 0},    {"-1", false, 0},   {"", false, 0},      {"a", false, 0},
        {"1a", false, 0},   {".", false, 0},    {"1.2.", false, 0},
    };
    const FileTypeTicks one = ticksOf({6});
    for (const Case& c : cases) {
        EXPECT_EQ(settingsAcceptable(one, c.text), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(intervalMs(c.text), c.ms) << c.text;
        }
    }
    // A fractional interval is kept to the millisecond.
    EXPECT_EQ(intervalMs("1.5"), 1500);
    // Without a file type nothing is accepted, whatever the interval.
    EXPECT_FALSE(settingsAcceptable(ticksOf({}), "5"));
}
