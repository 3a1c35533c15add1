#include "speech/speech_engine.h"
#include "speech/face_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace mofu {

void PrintTo(const DrawOp& op, std::ostream* os) {
    *os << "{(" << op.source.x() << "," << op.source.y() << " " << op.source.width() << "x"
        << op.source.height() << ") -> (" << op.dest.x() << "," << op.dest.y() << ")}";
}

namespace {

using namespace Qt::StringLiterals;

const FaceTable& faces() {
    return FaceTable::standard();
}
DrawOp mouth(int face, int frame) {
    return *faces().mouthFrame(face, frame);
}
DrawOp eye(int face, int frame) {
    return *faces().eyeFrame(face, frame);
}
QList<DrawOp> rest(int face) {
    return faces().restPose(face);
}

// Drives the typing timer the way the widget does: one tick every `interval` ms until the text
// stops. Ticks that fall inside a pause are checked to do nothing and are counted apart.
struct TypingRun {
    std::vector<TickResult> ticks;  // the ticks that did work
    std::vector<QString> captions;  // the caption after each of those ticks
    int pauseTicks = 0;
    qint64 now = 0;
};

void tickUntilStopped(SpeechEngine& engine, TypingRun& run, int interval = 10, int limit = 1000) {
    while (engine.typing() && limit-- > 0) {
        const bool inPause = engine.pausing() && run.now < engine.pauseEndsAt();
        const QString before = engine.caption();
        TickResult r = engine.typingTick(run.now);
        run.now += interval;
        if (inPause) {
            EXPECT_TRUE(r.draws.isEmpty());
            EXPECT_FALSE(r.captionChanged);
            EXPECT_FALSE(r.stopped);
            EXPECT_EQ(engine.caption(), before);
            ++run.pauseTicks;
            continue;
        }
        run.ticks.push_back(r);
        run.captions.push_back(engine.caption());
    }
    ASSERT_FALSE(engine.typing()) << "the text never stopped";
}

TypingRun say(SpeechEngine& engine, const QString& text, int interval = 10) {
    TypingRun run;
    engine.startS(text);
    tickUntilStopped(engine, run, interval);
    return run;
}

// ---- face table ----------------------------------------------------------------------------

TEST(FaceTableTest, RowsMatchTheSheetLayout) {
    const FaceRow expected[19] = {
        {0, 0, 0, 64, 0, 232, 24, 16},        {0, 0, 0, 88, 0, 248, 24, 16},
        {0, 0, 0, 112, 0, 264, 24, 16},       {0, 0, 0, 136, 0, 280, 24, 16},
        {0, 0, 0, 160, 0, 296, 24, 16},       {0, 0, 0, 184, 0, 312, 24, 16},
        {0, 0, 0, 208, 0, 328, 24, 16},       {96, 0, 96, 64, 96, 136, 24, 8},
        {96, 0, 96, 88, 96, 152, 24, 8},      {96, 0, 96, 112, 96, 168, 24, 8},
        {192, 0, 192, 64, 192, 112, 24, 16},  {192, 0, 192, 88, 192, 128, 24, 16},
        {288, 0, 288, 64, 288, 88, 16, 16},   {384, 0, 384, 64, 384, 112, 16, 16},
        {384, 0, 384, 88, 384, 112, 16, 16},  {96, 232, -1, -1, 96, 296, 24, 16},
        {192, 232, -1, -1, 192, 312, 24, 16}, {288, 232, -1, -1, 288, 312, 24, 16},
        {384, 232, -1, -1, 384, 312, 24, 16},
    };
    for (int n = 1; n <= 19; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(faces().row(n).has_value());
        EXPECT_EQ(*faces().row(n), expected[n - 1]);
        EXPECT_EQ(faces().hasEyes(n), n <= 15);
    }
}

TEST(FaceTableTest, CopiesAreSizedAndPlacedAndStayInsideSheetAndFaceBox) {
    const QRect sheet(0, 0, FaceTable::kSheetWidth, FaceTable::kSheetHeight);
    const QRect box(0, 0, FaceTable::kFaceSize, FaceTable::kFaceSize);
    for (int n = 1; n <= 19; ++n) {
        SCOPED_TRACE(n);
        const FaceRow row = *faces().row(n);
        EXPECT_EQ(*faces().base(n), (DrawOp{QRect(row.baseX, row.baseY, 64, 64), QPoint(0, 0)}));
        std::vector<DrawOp> all = {*faces().base(n)};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(mouth(n, k), (DrawOp{QRect(row.mouthX + 16 * k, row.mouthY, 16, 16),
                                           QPoint(row.partX + 8, row.partY + 24)}));
            all.push_back(mouth(n, k));
            if (faces().hasEyes(n)) {
                EXPECT_EQ(eye(n, k), (DrawOp{QRect(row.eyeX + 32 * k, row.eyeY, 32, 24),
                                             QPoint(row.partX, row.partY)}));
                all.push_back(eye(n, k));
            }
        }
        for (const DrawOp& op : all) {
            EXPECT_TRUE(sheet.contains(op.source)) << ::testing::PrintToString(op);
            EXPECT_TRUE(box.contains(QRect(op.dest, op.source.size())))
                << ::testing::PrintToString(op);
        }
    }
    EXPECT_EQ(rest(1), (QList<DrawOp>{*faces().base(1), eye(1, 0)}));
    EXPECT_EQ(rest(17), (QList<DrawOp>{*faces().base(17)}));
}

TEST(FaceTableTest, NothingOutsideFacesAndFrames) {
    for (int n : {-1, 0, 20, 99}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(faces().row(n));
        EXPECT_FALSE(faces().base(n));
        EXPECT_FALSE(faces().eyeFrame(n, 0));
        EXPECT_FALSE(faces().mouthFrame(n, 0));
        EXPECT_TRUE(faces().restPose(n).isEmpty());
    }
    for (int n = 16; n <= 19; ++n)
        EXPECT_FALSE(faces().eyeFrame(n, 0)) << n;
    for (int k : {-1, 3}) {
        EXPECT_FALSE(faces().eyeFrame(1, k)) << k;
        EXPECT_FALSE(faces().mouthFrame(1, k)) << k;
    }
}

// ---- typing --------------------------------------------------------------------------------

TEST(SpeechEngineTest, StartsOnFaceOneIdle) {
    SpeechEngine engine;
    EXPECT_EQ(engine.currentFace(), 1);
    EXPECT_EQ(engine.blinkStep(), SpeechEngine::kBlinkIdle);
    EXPECT_FALSE(engine.typing());
    EXPECT_FALSE(engine.pausing());
}

TEST(SpeechEngineTest, ExitQuestionTakesEighteenTicks) {
    SpeechEngine engine;
    const DrawOp base14{QRect(384, 0, 64, 64), QPoint(0, 0)};
    const DrawOp eye14{QRect(384, 64, 32, 24), QPoint(16, 16)};
    auto mouth14 = [](int k) { return DrawOp{QRect(384 + 16 * k, 112, 16, 16), QPoint(24, 40)}; };

    const TypingRun run = say(engine, u"*14…え～！！*Reもう終わっちゃうの！？"_s);
    ASSERT_EQ(run.ticks.size(), 18u);

    // Face 14 with its mouth closed, and nothing typed.
    EXPECT_EQ(run.ticks[0].draws, (QList<DrawOp>{base14, eye14, mouth14(0)}));
    EXPECT_EQ(run.captions[0], u""_s);
    // Five characters: closed, half, open, half, closed.
    const int firstLine[5] = {0, 1, 2, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(run.ticks[1 + i].draws, QList<DrawOp>{mouth14(firstLine[i])}) << i;
    EXPECT_EQ(run.captions[5], u"…え～！！"_s);
    // The line break closes the mouth and pauses.
    EXPECT_EQ(run.ticks[6].draws, QList<DrawOp>{mouth14(0)});
    EXPECT_TRUE(run.ticks[6].pauseStarted);
    EXPECT_EQ(run.captions[6], u"…え～！！\r\n"_s);
    EXPECT_GT(run.pauseTicks, 0);
    // Eleven characters, the first half open; the last also closes the mouth and stops.
    for (int i = 0; i < 11; ++i) {
        const TickResult& t = run.ticks[7 + i];
        QList<DrawOp> expected{mouth14((i + 1) % 4 == 3 ? 1 : (i + 1) % 4)};
        if (i == 10) expected += QList<DrawOp>{base14, eye14};
        EXPECT_EQ(t.draws, expected) << i;
        EXPECT_EQ(t.stopped, i == 10) << i;
        EXPECT_FALSE(t.pauseStarted) << i;
    }
    EXPECT_EQ(engine.caption(), u"…え～！！\r\nもう終わっちゃうの！？"_s);
    EXPECT_EQ(engine.currentFace(), 14);
}

TEST(SpeechEngineTest, PauseLastsThreeHundredMillisecondsWithoutTyping) {
    SpeechEngine engine;
    engine.startS(u"あ*Waい"_s);
    engine.typingTick(1000);
    const TickResult wait = engine.typingTick(1010);
    EXPECT_TRUE(wait.pauseStarted);
    EXPECT_TRUE(wait.draws.isEmpty());
    EXPECT_TRUE(engine.pausing());
    const TickResult during = engine.typingTick(1010 + SpeechEngine::kPauseMs - 1);
    EXPECT_TRUE(during.draws.isEmpty());
    EXPECT_EQ(engine.caption(), u"あ"_s);
    const TickResult after = engine.typingTick(1010 + SpeechEngine::kPauseMs);
    EXPECT_FALSE(engine.pausing());
    EXPECT_EQ(engine.caption(), u"あい"_s);
    EXPECT_TRUE(after.stopped);
}

TEST(SpeechEngineTest, EmptyTextEmptiesBalloonThenClosesInOneTick) {
    for (int face : {1, 16}) {
        SCOPED_TRACE(face);
        SpeechEngine engine;
        say(engine, u"*%1あいう"_s.arg(face, 2, 10, QChar(u'0')));
        ASSERT_EQ(engine.currentFace(), face);
        engine.startS(QString());
        EXPECT_EQ(engine.caption(), u""_s);
        EXPECT_TRUE(engine.typing());
        TypingRun run;
        tickUntilStopped(engine, run);
        ASSERT_EQ(run.ticks.size(), 1u);
        EXPECT_EQ(run.ticks[0].draws, QList<DrawOp>{mouth(face, 0)} + rest(face));
        EXPECT_TRUE(run.ticks[0].stopped);
        EXPECT_EQ(engine.caption(), u""_s);
    }
}

TEST(SpeechEngineTest, TextWithoutFaceCodeGoesOnWithFaceShown) {
    SpeechEngine engine;
    const TypingRun first = say(engine, u"*01またね*16"_s);
    // A face code at the very end also closes the text in its tick.
    EXPECT_EQ(first.ticks.back().draws, rest(16) + QList<DrawOp>{mouth(16, 0)} + rest(16));
    const TypingRun second = say(engine, u"うん"_s);
    ASSERT_EQ(second.ticks.size(), 2u);
    EXPECT_EQ(second.ticks[0].draws, QList<DrawOp>{mouth(16, 0)});
    EXPECT_EQ(second.ticks[1].draws, QList<DrawOp>{mouth(16, 1)} + rest(16));
    EXPECT_EQ(engine.caption(), u"うん"_s);
}

TEST(SpeechEngineTest, ScrollDropsFirstLineWhenPauseEnds) {
    struct Case {
        QString text;
        QString beforeScroll;  // the caption while the scroll's pause runs
        QString final;
    };
    const Case cases[] = {
        {u"一行目*Re二行目*Re*Sc三行目"_s, u"一行目\r\n二行目\r\n"_s, u"二行目\r\n三行目"_s},
        {u"一*Re二*Sc三"_s, u"一\r\n二"_s, u"二三"_s},
        // No line break to drop: the caption stays.
        {u"あい*Scう"_s, u"あい"_s, u"あいう"_s},
        {u"*Scう"_s, u""_s, u"う"_s},
        // A scroll at the end closes the text after the pause.
        {u"あ*Reい*Sc"_s, u"あ\r\nい"_s, u"い"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        SpeechEngine engine;
        engine.startS(c.text);
        qint64 now = 0;
        bool sawScrollPause = false;
        while (engine.typing() && now < 10000) {
            const bool scrollNext = engine.speechText().mid(engine.speechPos() - 1, 3) == u"*Sc";
            const TickResult t = engine.typingTick(now);
            if (scrollNext && t.pauseStarted) {
                sawScrollPause = true;
                EXPECT_EQ(engine.caption(), c.beforeScroll);
                EXPECT_FALSE(t.stopped);
            }
            now += 10;
        }
        EXPECT_TRUE(sawScrollPause);
        EXPECT_EQ(engine.caption(), c.final);
    }
}

TEST(SpeechEngineTest, TextStartedDuringPauseIsTypedInFullFromItsStart) {
    struct Case {
        QString old;  // paused at its last code
        QString fresh;
        QString caption;  // the balloon once the new text is done
    };
    const Case cases[] = {
        {u"一*Re二*Sc"_s, u"ABCDE"_s, u"ABCDE"_s},  // no scroll of the new text
        {u"一*Re"_s, u"あ"_s, u"あ"_s},             // the old text's end does not close the new one
        {u"*Wa"_s, u"*03はい*Reいいえ"_s, u"はい\r\nいいえ"_s},
        {u"一*Re二*Re*Sc"_s, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old.toStdString() + " -> " + c.fresh.toStdString());
        SpeechEngine engine;
        engine.startS(c.old);
        qint64 now = 0;
        while (!engine.pausing() || engine.speechPos() <= engine.speechText().size()) {
            ASSERT_TRUE(engine.typing());
            engine.typingTick(now += 10);
        }
        ASSERT_TRUE(engine.pausing());

        engine.startS(c.fresh);
        EXPECT_EQ(engine.caption(), u""_s);
        // The pause still runs: nothing of the new text is typed yet.
        EXPECT_TRUE(engine.typingTick(now + 1).draws.isEmpty());
        EXPECT_EQ(engine.caption(), u""_s);

        SpeechEngine reference;  // the same text typed from scratch on the same face
        reference.startS(u"*%1"_s.arg(engine.currentFace(), 2, 10, QChar(u'0')));
        reference.typingTick(0);
        const TypingRun expected = say(reference, c.fresh);

        TypingRun run;
        run.now = engine.pauseEndsAt();
        tickUntilStopped(engine, run);
        EXPECT_EQ(engine.caption(), c.caption);
        ASSERT_EQ(run.ticks.size(), expected.ticks.size());
        for (size_t i = 0; i < run.ticks.size(); ++i)
            EXPECT_EQ(run.ticks[i].draws, expected.ticks[i].draws) << i;
    }
}

TEST(SpeechEngineTest, InvalidCodesDrawNothingAndChangeNothing) {
    struct Case {
        QString code;
        bool endsText;  // followed by nothing, so the tick also closes the text
    };
    const Case cases[] = {
        {u"*00"_s, false}, {u"*20"_s, false}, {u"*99"_s, false}, {u"*ab"_s, false},
        {u"*1a"_s, false}, {u"* 1"_s, false}, {u"*re"_s, false}, {u"*SC"_s, false},
        {u"*+1"_s, false}, {u"*١٢"_s, false},  // digits, but not ASCII ones
        {u"*1"_s, true},   {u"*"_s, true},    {u"*0"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        SpeechEngine engine;
        engine.startS(c.endsText ? c.code : c.code + u'x');
        const TickResult t = engine.typingTick(0);
        EXPECT_FALSE(t.pauseStarted);
        EXPECT_FALSE(t.captionChanged);
        EXPECT_EQ(engine.currentFace(), 1);
        EXPECT_EQ(engine.mouthStep(), 0);
        if (c.endsText) {
            EXPECT_EQ(t.draws, rest(1));
            EXPECT_TRUE(t.stopped);
        } else {
            EXPECT_TRUE(t.draws.isEmpty());
            EXPECT_EQ(engine.speechPos(), 4);
            // The character after the code is typed next, as usual.
            const TickResult next = engine.typingTick(10);
            EXPECT_EQ(engine.caption(), u"x"_s);
            EXPECT_EQ(next.draws, QList<DrawOp>{mouth(1, 0)} + rest(1));
        }
    }
}

TEST(SpeechEngineTest, LiteralTextIsTypedWholeOneCharacterATick) {
    const QString names[] = {
        u"star*night*Sc.bmp"_s, u"*"_s, u"**"_s, u"*01*Wa"_s, u"a*Re"_s, u"end*"_s, u"*16*"_s};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        SpeechEngine engine;
        const TypingRun run = say(engine, u"*10"_s + literalSpeech(name) + u"*Reです*01"_s);
        EXPECT_EQ(engine.caption(), name + LineBreak + u"です"_s);
        // The face code, each character of the name, the line break, two characters; the
        // closing face code ends the text in its own tick.
        EXPECT_EQ(run.ticks.size(), size_t(1 + name.size() + 1 + 2 + 1));
        EXPECT_GT(run.pauseTicks, 0);
        for (size_t i = 1; i <= size_t(name.size()); ++i)
            EXPECT_EQ(run.captions[i], name.left(qsizetype(i)));
        EXPECT_EQ(engine.currentFace(), 1);
    }
    EXPECT_EQ(literalSpeech(u"a*b"_s), u"a**b"_s);
    EXPECT_EQ(literalSpeech(u"ab"_s), u"ab"_s);
}

TEST(SpokenText, DropsTheCodesAndKeepsTheWords) {
    const std::pair<QString, QString> cases[] = {
        {u"*14…え～！！*Reもう終わっちゃうの！？"_s, u"…え～！！\nもう終わっちゃうの！？"_s},
        {u"*03*03よかった…*Wa*Scまだ*16"_s, u"よかった…\nまだ"_s},
        {u"*10"_s + literalSpeech(u"star*night*Sc.bmp"_s) + u"*01"_s, u"star*night*Sc.bmp"_s},
        {u"end*"_s, u"end"_s},
        {u"a*\U0001F600xb"_s, u"ab"_s},  // an unknown code of a surrogate pair and a letter
    };
    for (const auto& [kotoba, said] : cases)
        EXPECT_EQ(spokenText(kotoba), said) << kotoba.toStdString();
}

TEST(SpeechEngineTest, SurrogatePairIsOneCharacter) {
    SpeechEngine engine;
    const TypingRun run = say(engine, u"😀!"_s);
    ASSERT_EQ(run.ticks.size(), 2u);
    EXPECT_EQ(run.captions[0], u"😀"_s);
    EXPECT_EQ(engine.caption(), u"😀!"_s);
}

// ---- blinking ------------------------------------------------------------------------------

constexpr double kStartBlink = 77.5 / 90;  // the one number in 90 that starts a blink

std::vector<int> blinkFrames(SpeechEngine& engine, int ticks, int face) {
    std::vector<int> frames;
    for (int i = 0; i < ticks; ++i) {
        const TickResult t = engine.blinkTick(0.0);
        for (const DrawOp& op : t.draws) {
            int k = 0;
            while (k < 3 && !(op == eye(face, k)))
                ++k;
            EXPECT_LT(k, 3) << "not an eye frame of face " << face;
            frames.push_back(k);
        }
    }
    return frames;
}

TEST(SpeechEngineTest, BlinkStartsOnlyOnSeventySevenThenShowsFiveFrames) {
    SpeechEngine engine;
    for (double r : {0.0, 76.99 / 90, 78.0 / 90, 0.999999}) {
        EXPECT_TRUE(engine.blinkTick(r).draws.isEmpty()) << r;
        EXPECT_EQ(engine.blinkStep(), SpeechEngine::kBlinkIdle) << r;
    }
    EXPECT_TRUE(engine.blinkTick(kStartBlink).draws.isEmpty());
    EXPECT_EQ(engine.blinkStep(), 0);
    EXPECT_EQ(blinkFrames(engine, 10, 1), (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_EQ(engine.blinkStep(), SpeechEngine::kBlinkIdle);
}

TEST(SpeechEngineTest, FacesWithoutEyesNeverBlink) {
    for (int face = 16; face <= 19; ++face) {
        SCOPED_TRACE(face);
        SpeechEngine engine;
        say(engine, u"*%1"_s.arg(face));
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(engine.blinkTick(kStartBlink).draws.isEmpty());
            EXPECT_EQ(engine.blinkStep(), SpeechEngine::kBlinkIdle);
        }
    }
}

TEST(SpeechEngineTest, BlinkInterruptedByFaceWithoutEyesFinishesOnNextFaceWithEyes) {
    SpeechEngine engine;
    engine.blinkTick(kStartBlink);
    EXPECT_EQ(blinkFrames(engine, 2, 1), (std::vector<int>{0, 1}));

    say(engine, u"*16ふふ"_s);
    EXPECT_TRUE(blinkFrames(engine, 20, 16).empty());
    EXPECT_EQ(engine.blinkStep(), 2);

    // The blink runs on across the face change and finishes on the new face's eyes.
    say(engine, u"*08"_s);
    EXPECT_EQ(blinkFrames(engine, 10, 8), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(engine.blinkStep(), SpeechEngine::kBlinkIdle);
}

// ---- speed ---------------------------------------------------------------------------------

TEST(SpeechSpeedTest, IntervalPerSpeed) {
    const int expected[] = {10, 30, 50, 70, 90};
    for (int speed = 1; speed <= 5; ++speed)
        EXPECT_EQ(typingInterval(speed), expected[speed - 1]);
    EXPECT_EQ(typingInterval(0), 10);
    EXPECT_EQ(typingInterval(9), 90);
}

TEST(SpeechSpeedTest, LineForSpeedChange) {
    const QString slower0 = u"*01あっ、*04ゴメン、ちょっと速すぎた？*01"_s;
    const QString slower1 = u"*01じゃあ、*07もうちょっとゆっくり喋るね。*01"_s;
    const QString faster0 = u"*04…あ、*Reちょっと遅すぎたかな？*01"_s;
    const QString faster1 = u"*07ごめんね、これくらいの速さでいいかな？"_s;
    struct Case {
        int from, to;
        double random;
        QString line;
    };
    const Case cases[] =
        {
            {3, 3, 0.0, QString()}, {5, 5, 0.9, QString()}, {3, 5, 0.0, slower0},
            {3, 5, 0.49, slower0},  {3, 5, 0.5, slower1},   {3, 5, 0.999, slower1},
            {0, 1, 0.2, slower0},  // nothing was ticked before
            {5, 1, 0.0, faster0},   {2, 1, 0.7, faster1},
        };
    for (const Case& c : cases)
        EXPECT_EQ(speedChange(c.from, c.to, c.random), c.line)
            << c.from << "->" << c.to << " r=" << c.random;
}

}  // namespace
}  // namespace mofu
