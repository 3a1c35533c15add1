#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/command_line.h"
#include "app/greeting.h"

using namespace mofu;

TEST(Greeting, EachHourHasItsLine) {
    const QString early = "*07どうしたの？こんな遅くに？*01";
    const QString dawn = "*02あっ、*Wa*01おはよぉ～！*Re今朝はずいぶん早いんだね。*16";
    const QString morning = "*01おはよぉ～！*Re*05今日も一日頑張ろうねっ！*16";
    const QString midMorning =
        "*03もう、操作にはなれた？*Re*16わからない事があったらいつでも呼んでね！";
    const QString noon =
        "*01もう、お昼の時間だよ。*Re*03ご飯は食べた？*Re*05チャンと食べないとお腹すいちゃうぞ。";
    const QString afternoon =
        "*16また起動してくれて嬉しいな。*Re*01じゃ、さっそくお仕事はじめましょ！*16";
    const QString lateAfternoon =
        "*03仕事はかどってる？*Re*01私でお手伝いできることがあったら、*Reいつでも呼んでね。*16";
    const QString five = "*03たまには休憩をいれないと、*Re体が駄目になっちゃうから、気をつけてね。";
    const QString evening =
        "*04だんだん暗くなってきたね。*Re*03目を悪くしないように、*"
        "Reお部屋の電気はちゃんとつけてね。";
    const QString night = "*01もうそろそろ寝る時間だね。*Re*03あんまり起きてないで早めに寝ようね。";
    const QString late = "*03こんな遅くまで大変だね…。";
    const QString expected[24] = {early,         early,         early,   early,     dawn,
                                  dawn,          dawn,          morning, morning,   midMorning,
                                  midMorning,    noon,          noon,    afternoon, afternoon,
                                  lateAfternoon, lateAfternoon, five,    evening,   evening,
                                  evening,       night,         night,   late};
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(greetingForHour(hour), expected[hour]) << hour;
}

TEST(Greeting, NameGreetingCarriesTheTip) {
    ASSERT_EQ(greetingTips().size(), 8);
    EXPECT_EQ(nameGreeting("ゆう", 3),
              "*01こんにちは。　ゆうさん。*Reいつも起動してくれてありがとう。*16*"
              "Reこれからもよろしくね。");
    // The recommendation tip is two balloon lines, as the other tips are.
    EXPECT_EQ(greetingTips()[7].count("*Re"), 1);
}

TEST(CommandLine, NamesAFolderOrAFile) {
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    QDir(root).mkpath("My Pictures");
    QFile file(root + "/My Pictures/photo.jpg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    struct Case {
        QString commandLine;
        CommandLineTarget::Kind kind;
        QString folder;
        QString fileName;
    };
    const QString pictures = root + "/My Pictures";
    const Case cases[] = {
        {"", CommandLineTarget::None, "", ""},
        {"\"" + pictures + "/\"", CommandLineTarget::Folder, pictures + "/", ""},
        {pictures, CommandLineTarget::Folder, pictures + "/", ""},
        {"My Pictures", CommandLineTarget::Folder, pictures + "/", ""},
        {"/", CommandLineTarget::Folder, "/", ""},
        {"\"My Pictures/photo.jpg\"", CommandLineTarget::File, pictures + "/", "photo.jpg"},
        // Letter case belongs to the file system: another case names nothing.
        {pictures + "/PHOTO.JPG", CommandLineTarget::Invalid, "", ""},
        {root + "/missing", CommandLineTarget::Invalid, "", ""},
    };
    for (const Case& c : cases) {
        const CommandLineTarget target = parseCommandLine(c.commandLine, root);
        EXPECT_EQ(target.kind, c.kind) << c.commandLine.toStdString();
        EXPECT_EQ(target.folder, c.folder) << c.commandLine.toStdString();
        EXPECT_EQ(target.fileName, c.fileName) << c.commandLine.toStdString();
    }
}
