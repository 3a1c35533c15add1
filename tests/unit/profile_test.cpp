/*
 * Tests the settings-file reader and writer. ProfileReader parses raw bytes, either given directly
 * or loaded through fromFile, and answers section/key lookups with kProfileNoKey when nothing is
 * found. ProfileWriter collects setValue and setNumber calls in the order made, chooses CP932 or
 * UTF-8, and serializes them through toBytes or save. Most writer tests feed the writer's bytes
 * straight back into a ProfileReader, so the two are checked against each other as well as against
 * fixed bytes. The parameterized suites keep each rule as a named case.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace mofu {
namespace {

// CP932 bytes, spelled out so that the test does not depend on the converter it checks.
const QByteArray kSjisHamu("\x83\x6E\x83\x80");          // ハム
// The reader must not treat these trail bytes as section brackets, or the section name would be
// cut inside the character.
const QByteArray kSjisZoon("\x83\x5D\x81\x5B\x83\x93");  // ゾーン: trail bytes ']' and '['
const QByteArray kSjisHyou("\x95\x5C");                  // 表: trail byte '\'
const QByteArray kSjisA("\x82\xA0");                     // あ
const QByteArray kBom("\xEF\xBB\xBF");

// Turns UTF-8 source text into a QString for expected values that hold non-ASCII characters.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One reading rule: the raw file bytes, the lookup, and the string value() must return; "NoKey!"
// as the expected value means the key counts as missing.
struct ReadCase {
    const char* name;
    QByteArray file;
    QString section;
    QString key;
    QString expected;
};

// gtest prints a parameter with this, so a failing case shows its name rather than a dump of its
// bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, ReadsValue) {
    const ReadCase& c = GetParam();
    // A fresh reader is built from the case's bytes, so no case depends on another.
    EXPECT_EQ(ProfileReader(c.file).value(c.section, c.key), c.expected);
}

QString repeat(const QString& s, int n) {
    return s.repeated(n);
}

// The lambda names each test after its case, so case names must stay unique and usable as gtest
// names. The cut cases work out as follows: "ab" plus 2730 あ is 2 + 8190 = 8192 UTF-8 bytes, one
// over the 8191 limit, so the last あ is dropped whole, leaving 8189 bytes. The CP932 file is only
// 5462 bytes yet is cut the same way, because the limit is counted in UTF-8. 8189 a's plus a
// four-byte emoji make 8193 bytes, so the emoji goes whole and its surrogate pair is never split.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileRead,
    ::testing::Values(
        ReadCase{"plain", "[Game]\r\nScore1=100\r\n", "Game", "Score1", "100"},
        ReadCase{"namesIgnoreCase", "[game]\r\nSCORE1=100\r\n", "GAME", "score1", "100"},
        ReadCase{"firstKeyWins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
        ReadCase{"firstSectionWins", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", "1"},
        ReadCase{"onlyFirstSectionSearched", "[A]\r\nx=1\r\n[B]\r\n[a]\r\nk=3\r\n", "A", "k",
                 "NoKey!"},
        ReadCase{"keyInOtherSection", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n", "B", "k", "NoKey!"},
        ReadCase{"blanksTrimmed", "[A]\r\n  k \t=  3 \t \r\n", "A", "k", "3"},
        ReadCase{"leadingBlankAsWritten", "[Words Speed]\r\nSpeed= 3\r\n", "Words Speed", "Speed",
                 "3"},
        ReadCase{"blanksInsideSectionBrackets", "[ A ]\r\nk=1\r\n", "A", "k", "1"},
        ReadCase{"quotesRemoved", "[A]\r\nk=  \"  x  \"  \r\n", "A", "k", "  x  "},
        ReadCase{"onlyOnePairOfQuotes", "[A]\r\nk=\"\"x\"\"\r\n", "A", "k", "\"x\""},
        ReadCase{"unmatchedQuoteKept", "[A]\r\nk=\"x\r\n", "A", "k", "\"x"},
        ReadCase{"loneQuoteKept", "[A]\r\nk=\"\r\n", "A", "k", "\""},
        ReadCase{"emptyQuotes", "[A]\r\nk=\"\"\r\n", "A", "k", ""},
        ReadCase{"commentSkipped", "[A]\r\n;k=1\r\nk=2\r\n", "A", "k", "2"},
        ReadCase{"indentedComment", "[A]\r\n  ;k=1\r\n", "A", "k", "NoKey!"},
        ReadCase{"keyBeforeAnySection", "k=1\r\n[A]\r\n", "A", "k", "NoKey!"},
        ReadCase{"lfLineEnds", "[A]\nk=1\nj=2", "A", "j", "2"},
        ReadCase{"absentKey", "[A]\r\nk=1\r\n", "A", "j", "NoKey!"},
        ReadCase{"absentSection", "[A]\r\nk=1\r\n", "B", "k", "NoKey!"},
        ReadCase{"emptyFile", "", "A", "k", "NoKey!"},
        ReadCase{"literalNoKey", "[A]\r\nk=NoKey!\r\n", "A", "k", "NoKey!"},
        ReadCase{"emptyValue", "[A]\r\nk=\r\n", "A", "k", ""},
        ReadCase{"keyWithoutEquals", "[A]\r\nk\r\n", "A", "k", ""},
        ReadCase{"equalsInValue", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        ReadCase{"bracketsInValue", "[A]\r\nk=[x]\r\n", "A", "k", "[x]"},
        ReadCase{"valueEndsAtNul", QByteArray("[A]\r\nk=ab\0cd\r\n", 14), "A", "k", "ab"},
        ReadCase{"ideographicSpaceKept", "[A]\r\nk=\xE3\x80\x80x\r\n", "A", "k", u("\u3000x")},
        ReadCase{"utf8", "[Game]\r\nName1=\xE3\x83\x94\xE3\x82\xAF\xE3\x82\xB7\xE3\x83\xBC\r\n",
                 "Game", "Name1", u("ピクシー")},
        ReadCase{"utf8Bom", kBom + "[Game]\r\nName1=x\r\n", "Game", "Name1", "x"},
        ReadCase{"shiftJis", "[Game]\r\nName1=" + kSjisHamu + "\r\n", "Game", "Name1", u("ハム")},
        ReadCase{"shiftJisStructuralTrailBytes",
                 "[" + kSjisZoon + "]\r\nk=" + kSjisHyou + kSjisZoon + "\r\n", u("ゾーン"), "k",
                 u("表ゾーン")},
        ReadCase{"shiftJisInvalidByte", "[A]\r\nk=" + kSjisHamu + "\xFF" + "x\r\n", "A", "k",
                 u("ハム\uFFFDx")},
        // Values are kept up to 8191 bytes of UTF-8, whatever the file's encoding: a long path
        // and a file of an older version with a value over the classic 255 bytes read whole.
        ReadCase{"longAsciiWhole", "[A]\r\nk=" + QByteArray(300, 'a') + "\r\n", "A", "k",
                 QString(300, u'a')},
        ReadCase{"exactlyTheMost", "[A]\r\nk=" + QByteArray(8191, 'a') + "\r\n", "A", "k",
                 QString(8191, u'a')},
        ReadCase{"cutAfterQuotes", "[A]\r\nk=\"" + QByteArray(9000, 'a') + "\"\r\n", "A", "k",
                 QString(8191, u'a')},
        // あ is three bytes in UTF-8 and two in CP932: the same number of them is kept.
        ReadCase{"utf8CutBeforeCharacter", "[A]\r\nk=ab" + repeat(u("あ"), 2730).toUtf8() + "\r\n",
                 "A", "k", "ab" + repeat(u("あ"), 2729)},
        ReadCase{"cp932SameCut", "[A]\r\nk=ab" + kSjisA.repeated(2730) + "\r\n", "A", "k",
                 "ab" + repeat(u("あ"), 2729)},
        ReadCase{"utf8SurrogatePairNotSplit",
                 "[A]\r\nk=" + QByteArray(8189, 'a') + "\xF0\x9F\x98\x80\r\n", "A", "k",
                 QString(8189, u'a')},
        // Values that a line cannot hold are stored escaped.
        ReadCase{"escaped", "[A]\r\nk=mofu-escaped:a%0D%0Ab%25%00c\r\n", "A", "k",
                 QString("a\r\nb%") + QChar(0) + "c"},
        ReadCase{"escapedBadSequenceKept", "[A]\r\nk=mofu-escaped:%zz%4\r\n", "A", "k", "%zz%4"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// absent() tells apart what value() cannot: a literal NoKey! counts as missing, while an escaped
// one is a present key whose text happens to equal kProfileNoKey.
TEST(ProfileReader, AbsentKeys) {
    const ProfileReader r("[A]\r\nk=NoKey!\r\nj=\r\nw=mofu-escaped:NoKey!\r\n");
    EXPECT_TRUE(r.absent("A", "k"));  // the classic literal
    EXPECT_TRUE(r.absent("A", "x"));
    EXPECT_TRUE(r.absent("B", "k"));
    // An empty value is still a key that is there.
    EXPECT_FALSE(r.absent("A", "j"));
    EXPECT_FALSE(r.absent("A", "w"));
    EXPECT_EQ(r.value("A", "w"), kProfileNoKey);
}

// A BOM forces UTF-8 even over CP932 bytes. Without one, bytes that are not valid UTF-8 (0x83
// cannot start a UTF-8 sequence) select CP932, and valid UTF-8 or plain ASCII selects UTF-8.
TEST(ProfileReader, ChoosesEncoding) {
    EXPECT_EQ(ProfileReader("[A]\r\nk=1\r\n").encoding(), ProfileEncoding::Utf8);
    EXPECT_EQ(ProfileReader(kBom + "[A]\r\nk=" + kSjisHamu).encoding(), ProfileEncoding::Utf8);
    EXPECT_EQ(ProfileReader("[A]\r\nk=" + kSjisHamu).encoding(), ProfileEncoding::Cp932);
    EXPECT_EQ(ProfileReader(u("[A]\r\nk=ハム").toUtf8()).encoding(), ProfileEncoding::Utf8);
}

TEST(ProfileReader, MissingFileIsEmpty) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing file gives a reader with no keys, so every lookup returns kProfileNoKey.
    const ProfileReader missing = ProfileReader::fromFile(dir.filePath("Mofu.ini"));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.value("Game", "Score1"), kProfileNoKey);

    QFile file(dir.filePath("Mofu.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Game]\r\nScore1= 100\r\n");
    file.close();
    const ProfileReader present = ProfileReader::fromFile(file.fileName());
    EXPECT_TRUE(present.exists());
    EXPECT_EQ(present.value("game", "score1"), "100");

    // A directory opens but cannot be read as a file, so it is reported as not existing.
    const ProfileReader empty = ProfileReader::fromFile(dir.path());  // a folder cannot be read
    EXPECT_FALSE(empty.exists());

    // Neither a FIFO (reading it would wait forever) nor a device is a settings file.
    const QString pipe = dir.filePath("pipe.ini");
    // A FIFO with no writer would block a read, so the reader has to reject it without reading it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    EXPECT_FALSE(ProfileReader::fromFile(pipe).exists());
    const QString zero = dir.filePath("zero.ini");
    // The symlink makes the name look like an ordinary settings file while pointing at a device
    // that never reaches end of file.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    EXPECT_FALSE(ProfileReader::fromFile(zero).exists());
}

// A 2 MiB file (2 << 20 bytes of comment) is reported as existing, but none of it is parsed, not
// even Score1 at its very start.
TEST(ProfileReader, HugeFileIsThereButDamaged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("Mofu.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Game]\r\nScore1= 100\r\n");
    file.write(QByteArray(2 << 20, ';'));
    file.close();
    const ProfileReader huge = ProfileReader::fromFile(file.fileName());
    EXPECT_TRUE(huge.exists());
    EXPECT_EQ(huge.value("Game", "Score1"), kProfileNoKey);
}

// Sections are written in the order they were first set, with a blank line between them. A name
// that matches ignoring case replaces the value but keeps the first spelling and position. The
// value given to setNumber, leading blank included, is written after '=' as it stands, and the
// reader trims it back to "3".
TEST(ProfileWriter, LayoutAndReplaceInPlace) {
    ProfileWriter w;
    w.setNumber("Words Speed", "Speed", " 3");
    w.setNumber("Game", "Score1", " 100");
    w.setValue("Game", "Name1", "x");
    w.setNumber("words speed", "SPEED", " 5");  // replaces, keeps name and place
    w.setValue("Game", "Visible", "True");
    EXPECT_EQ(w.toBytes(), QByteArray("[Words Speed]\r\nSpeed= 5\r\n"
                                      "\r\n"
                                      "[Game]\r\nScore1= 100\r\nName1=x\r\nVisible=True\r\n"));
}

// Each value is followed by the key "next". Checking "next" and the absence of "b" shows that line
// breaks or '=' inside a value neither swallow the following line nor create a key of their own.
TEST(ProfileWriter, EveryValueReadsBackWhole) {
    const QString values[] = {
        "\"My pic\" -x \"*\"",  // quotes at both ends: one more pair protects them
        "\"*\"",
        "\"\"",
        " Moe ",
        "\t",
        "a\r\nb=c\nd",  // a line break would start a line of its own
        "/home/moe/new\nfolder/",
        QString("nul") + QChar(0) + "after",
        "mofu-escaped:%0A",  // looks escaped: escaped itself
        "100%",
        "NoKey!",  // as the plain text, it would read as a missing key
        QString(8191, u'p'),
        u("ハム") + "\x01",
    };
    for (const QString& value : values) {
        ProfileWriter w;
        w.setValue("A", "k", value);
        w.setValue("A", "next", "1");
        const ProfileReader r(w.toBytes());
        EXPECT_EQ(r.value("A", "k"), value) << value.toStdString();
        EXPECT_FALSE(r.absent("A", "k")) << value.toStdString();
        EXPECT_EQ(r.value("A", "next"), "1") << value.toStdString();
        EXPECT_EQ(r.value("A", "b"), kProfileNoKey);
    }
    // Ordinary values are written as they are.
    ProfileWriter plain;
    plain.setValue("A", "k", "-v * -x");
    plain.setValue("A", "j", u("ハム"));
    EXPECT_EQ(plain.toBytes(), "[A]\r\nk=-v * -x\r\nj=" + kSjisHamu + "\r\n");
}

// 3000 あ is 9000 UTF-8 bytes. The reader keeps 2730 of them (8190 bytes, within 8191). Writing
// that result again must give identical bytes, so the writer cuts at the same point as the reader.
TEST(ProfileWriter, OverlongValueIsWrittenAsItReadsBack) {
    const QString value = repeat(u("あ"), 3000);  // 9000 bytes
    ProfileWriter w;
    w.setValue("A", "k", value);
    const QString back = ProfileReader(w.toBytes()).value("A", "k");
    EXPECT_EQ(back, repeat(u("あ"), 2730));
    ProfileWriter again;
    again.setValue("A", "k", back);
    EXPECT_EQ(again.toBytes(), w.toBytes());
}

struct EncodingCase {
    const char* name;
    QString section;
    QString value;
    ProfileEncoding expected;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileWriterEncoding : public ::testing::TestWithParam<EncodingCase> {};

// A BOM is written exactly when UTF-8 is chosen, since a CP932 file carries none. The round trip
// checks that the chosen encoding loses nothing.
TEST_P(ProfileWriterEncoding, ChoosesLosslessEncodingAndRoundTrips) {
    const EncodingCase& c = GetParam();
    ProfileWriter w;
    w.setValue(c.section, "Name1", c.value);
    EXPECT_EQ(w.encoding(), c.expected);
    const QByteArray bytes = w.toBytes();
    EXPECT_EQ(bytes.startsWith(kBom), c.expected == ProfileEncoding::Utf8);
    const ProfileReader r(bytes);
    EXPECT_EQ(r.value(c.section, "Name1"), c.value);
}

// CP932 is chosen only when every section name and value both encodes and reads back unchanged;
// anything else falls back to UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Values, ProfileWriterEncoding,
    ::testing::Values(EncodingCase{"ascii", "Game", "Pixie", ProfileEncoding::Cp932},
                      EncodingCase{"japanese", "Game", u("ハム表ゾーン"), ProfileEncoding::Cp932},
                      EncodingCase{"fullwidthTilde", "Game", u("\uFF5E"), ProfileEncoding::Cp932},
                      EncodingCase{"necSpecial", "Game", u("①㈱"), ProfileEncoding::Cp932},
                      EncodingCase{"katakanaThenKanji", "Game", u("ﾃｽハム"),
                                   ProfileEncoding::Cp932},
                      EncodingCase{"heart", "Game", u("ハム♥"), ProfileEncoding::Utf8},
                      EncodingCase{"emoji", "Game", u("😀"), ProfileEncoding::Utf8},
                      EncodingCase{"accent", "Game", u("é"), ProfileEncoding::Utf8},
                      // Encodes, but reads back as U+FF5E / as a backslash.
                      EncodingCase{"waveDash", "Game", u("\u301C"), ProfileEncoding::Utf8},
                      EncodingCase{"yen", "Game", u("¥"), ProfileEncoding::Utf8},
                      // Its CP932 bytes C3 BD are also valid UTF-8 and would read back as "ý".
                      EncodingCase{"halfwidthKatakanaOnly", "Game", u("ﾃｽ"), ProfileEncoding::Utf8},
                      EncodingCase{"lossySectionName", u("♥"), "x", ProfileEncoding::Utf8}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) {
        return std::string(info.param.name);
    });

// The CP932 output has no BOM and matches the spelled-out bytes exactly.
TEST(ProfileWriter, Cp932BytesAreShiftJis) {
    ProfileWriter w;
    w.setValue("Game", "Name3", u("ハム"));
    EXPECT_EQ(w.toBytes(), "[Game]\r\nName3=" + kSjisHamu + "\r\n");
}

// The old file is longer than the new content, so the size check below shows it was replaced
// rather than overwritten in place. The loop saves once in CP932 and once in UTF-8 over the same
// path.
TEST(ProfileWriter, SaveReplacesFileAndReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Mofu.ini");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[Old]\r\nk=1\r\n" + QByteArray(10000, ';'));
    old.close();
    // The mode is set beforehand; after every save the file must still have exactly 0640.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    for (const QString& extra : {u("ハム"), u("ハム♥")}) {
        ProfileWriter w;
        w.setNumber("Words Speed", "Speed", " 3");
        w.setValue("Game", "Name1", extra);
        w.setValue("MsPaint", "Path", "/usr/bin/kolourpaint");
        ASSERT_TRUE(w.save(path).ok());

        const ProfileReader r = ProfileReader::fromFile(path);
        EXPECT_TRUE(r.exists());
        EXPECT_EQ(r.value("Words Speed", "Speed"), "3");
        EXPECT_EQ(r.value("Game", "Name1"), extra);
        EXPECT_EQ(r.value("MsPaint", "Path"), "/usr/bin/kolourpaint");
        EXPECT_EQ(r.value("Old", "k"), kProfileNoKey);
        // Equal sizes mean none of the old file's 10000-byte tail survives.
        EXPECT_EQ(QFile(path).size(), w.toBytes().size());

        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Mofu.ini"});
    }
}

TEST(ProfileWriter, SaveCreatesNewFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Mofu.ini");
    ProfileWriter w;
    w.setValue("Etc", "Version", "180");
    ASSERT_TRUE(w.save(path).ok());
    EXPECT_EQ(ProfileReader::fromFile(path).value("Etc", "Version"), "180");
}

// The folder is never created, so the save reports ErrPathNotFound.
TEST(ProfileWriter, SaveIntoMissingFolderFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProfileWriter w;
    w.setValue("Etc", "Version", "180");
    EXPECT_EQ(w.save(dir.filePath("missing/Mofu.ini")).error, ErrPathNotFound);
}

}  // namespace
}  // namespace mofu
