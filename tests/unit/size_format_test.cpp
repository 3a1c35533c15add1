#include <gtest/gtest.h>

#include "viewer/size_format.h"

using namespace mofu;

TEST(SizeFormat, UnitsAndFormats) {
    struct Case {
        qint64 bytes;
        const char* unit;
        SizeFormat format;
        QString expected;
    };
    const auto load = SizeFormat::AfterLoad;
    const auto change = SizeFormat::AfterUnitChange;
    const Case cases[] = {
        {1536, "B", load, "1,536B"},
        {1536, "KB", load, "1.5KB"},
        {1536, "MB", load, "0.0MB"},
        {123456789, "B", load, "123,456,789B"},
        {123456789, "KB", load, "120,563.3KB"},
        {123456789, "MB", load, "117.74MB"},
        {0, "B", load, "0B"},
        {0, "B", change, "B"},
        {0, "KB", change, "0.0KB"},
        {0, "MB", change, "0.0MB"},
        {1536, "B", change, "1,536B"},
        // Rounding goes half away from zero: 1.25 KB and 0.125 MB are exact halves.
        {1280, "KB", load, "1.3KB"},
        {131072, "MB", load, "0.13MB"},
        {1048576, "MB", load, "1.0MB"},
        {999, "B", load, "999B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizeText(c.bytes, c.unit, c.format), c.expected) << c.bytes << " " << c.unit;
}

TEST(SizeFormat, GaugeColumns) {
    EXPECT_EQ(gaugeColumns(0), 1);
    EXPECT_EQ(gaugeColumns(1457664), 18);  // one floppy and the gap after it
    EXPECT_EQ(gaugeColumns(7416667), 90);
    EXPECT_EQ(gaugeColumns(7499999), 90);
    EXPECT_EQ(gaugeColumns(7500000), 91);
}

TEST(SizeFormat, TotalPrefix) {
    EXPECT_EQ(withTotalPrefix("1.5KB", true), "計 1.5KB");
    EXPECT_EQ(withTotalPrefix("--KB", true), "計 --KB");
    EXPECT_EQ(withTotalPrefix("計 1.5KB", true), "計 1.5KB");
    EXPECT_EQ(withTotalPrefix("合計表示", true), "合計表示");
    EXPECT_EQ(withTotalPrefix("通常表示", true), "計 通常表示");
    EXPECT_EQ(withTotalPrefix("1.5KB", false), "1.5KB");
}

TEST(SizeFormat, UnitCycle) {
    EXPECT_EQ(nextUnit("B"), "KB");
    EXPECT_EQ(nextUnit("KB"), "MB");
    EXPECT_EQ(nextUnit("MB"), "B");
    EXPECT_EQ(unitChangeLine("MB"), "*01表示の単位をメガバイトに設定したよ。*16");
    EXPECT_EQ(emptySizeText("KB"), "--KB");
}
