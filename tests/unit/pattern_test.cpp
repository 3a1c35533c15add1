#include "window/pattern.h"

#include <gtest/gtest.h>

using namespace mofu;

namespace {

struct PatternCase {
    const char* name;
    const char* patterns;
    bool matches;
};

class PatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, Matches) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(matchesPattern(QString::fromUtf8(c.name), QString::fromUtf8(c.patterns)), c.matches)
        << c.name << " against " << c.patterns;
}

const char* const kDefault =
    "*.BMP;*.RLE;*.GIF;*.XBM;*.JPE;*.JPG;*.JPEG;*.JFIF;*.EMF;*.WMF;*.XIF;"
    "*.ICO;*.CUR;*.ANI";

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTest,
    testing::Values(
        // letters without regard to case
        PatternCase{"photo.jpg", "*.JPG", true}, PatternCase{"PHOTO.JPG", "*.jpg", true},
        PatternCase{"Photo.JpG", "*.jPg", true}, PatternCase{"photo.jpg", "*.GIF", false},
        // several patterns, blanks around them, empty parts and a trailing ";"
        PatternCase{"a.gif", "*.BMP;*.GIF", true}, PatternCase{"a.png", "*.BMP;*.GIF", false},
        PatternCase{"a.gif", "*.BMP; *.GIF ", true}, PatternCase{"a.bmp", "*.BMP;", true},
        PatternCase{"a.bmp", ";;*.BMP;;", true}, PatternCase{"a.png", "*.BMP;", false},
        // the extension is matched whole: no 8.3 short-name leniency
        PatternCase{"a.jpeg", "*.JPE", false}, PatternCase{"a.jpe", "*.JPEG", false},
        PatternCase{".jpe", "*.JPE", true}, PatternCase{"a.jpeg", "*.JPEG", true},
        PatternCase{"a.jpg.bak", "*.JPG", false}, PatternCase{"a.bak.jpg", "*.JPG", true},
        // "?" is exactly one character
        PatternCase{"a1.bmp", "a?.bmp", true}, PatternCase{"a.bmp", "a?.bmp", false},
        PatternCase{"a12.bmp", "a?.bmp", false}, PatternCase{"x.jpe", "*.jp?", true},
        PatternCase{"x.jp", "*.jp?", false}, PatternCase{"写真1.jpg", "写真?.JPG", true},
        // "*" may be empty and may appear more than once
        PatternCase{"abc", "a*c", true}, PatternCase{"ac", "a*c", true},
        PatternCase{"abcbd", "a*b*d", true}, PatternCase{"abcbe", "a*b*d", false},
        // "*.*" matches every name, dotted or not; "name.*" admits the bare name too
        PatternCase{"README", "*.*", true}, PatternCase{".hidden", "*.*", true},
        PatternCase{"a.b.c", "*.*", true}, PatternCase{"photo", "photo.*", true},
        PatternCase{"photo.png", "photo.*", true}, PatternCase{"photos", "photo.*", false},
        PatternCase{"README", "*", true},
        // letters beyond ASCII and beyond the 16-bit range, in the name and in the pattern
        PatternCase{"x.ÄBC", "*.äbc", true}, PatternCase{"x.\u212A", "*.K", true},
        PatternCase{"x.jpgs", "*.JPG", false}, PatternCase{"pg", "*.JPG", false},
        PatternCase{"😀.jpg", "*.JPG", true}, PatternCase{"x.😀", "*.😀", true},
        PatternCase{"x.😀", "*.😁", false}, PatternCase{"😀", "*?", true}, PatternCase{"", "*", true},
        PatternCase{"", "*.JPG", false},
        // an extension list looked up at once, beside patterns of other kinds
        PatternCase{"a.JPEG", kDefault, true}, PatternCase{"a.jpeg.png", kDefault, false},
        PatternCase{"photo.png", "*.JPG;photo*", true}, PatternCase{"noext", "*.JPG;*.", false},
        PatternCase{"dot.", "*.JPG;*.", true}, PatternCase{"x.K", "*.jpg;*.K", true},
        PatternCase{"a.thumb.jpg", "*.JPG;*.thumb.jpg", true},
        // a literal name; an empty list shows everything
        PatternCase{"Mofu.bmp", "mofu.BMP", true}, PatternCase{"Mofu.bmp2", "mofu.BMP", false},
        PatternCase{"anything", "", true}, PatternCase{"anything", " ; ", true},
        // the program's default list
        PatternCase{"IMG_0001.JPG", kDefault, true}, PatternCase{"clip.jfif", kDefault, true},
        PatternCase{"cursor.ani", kDefault, true}, PatternCase{"notes.txt", kDefault, false},
        PatternCase{"image.png", kDefault, false}));

TEST(PatternMatcherTest, ReusedMatcherAgreesWithFunction) {
    const PatternMatcher matcher(QStringLiteral("*.png;IMG_????.*"));
    for (const QString& name : {QStringLiteral("a.PNG"), QStringLiteral("img_0001.jpg"),
                                QStringLiteral("img_01.jpg"), QStringLiteral("IMG_0002")})
        EXPECT_EQ(matcher.matches(name), matchesPattern(name, QStringLiteral("*.png;IMG_????.*")))
            << name.toStdString();
    EXPECT_TRUE(matcher.matches(QStringLiteral("IMG_0002")));
    EXPECT_FALSE(matcher.matches(QStringLiteral("img_01.jpg")));
}

}  // namespace
