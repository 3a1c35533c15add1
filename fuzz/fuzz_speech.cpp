// The speech markup: any text is typed to its end in a bounded number of ticks, draws only
// inside the sprite sheet and the face box, and a name put in through literalSpeech is typed
// exactly as it is, one character a tick, with no code read out of it.

#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "speech/speech_engine.h"

namespace {

using namespace mofu;

const QRect kSheet(0, 0, 480, 344);
const QRect kFaceBox(0, 0, 64, 64);

// Types `text` to its end; returns the number of ticks that typed or drew something.
int typeAll(SpeechEngine& engine, const QString& text) {
    engine.startS(text);
    qint64 now = 0;
    int ticks = 0;
    // Every tick moves at least one character on, and a pause ends within one more tick.
    const int limit = 2 * int(text.size()) + 4;
    while (engine.typing()) {
        if (++ticks > limit) fuzz::broken(QStringLiteral("the text never stops"));
        now += SpeechEngine::kPauseMs;
        const TickResult result = engine.typingTick(now);
        for (const DrawOp& op : result.draws) {
            if (!kSheet.contains(op.source) || !kFaceBox.contains(QRect(op.dest, op.source.size())))
                fuzz::broken(QStringLiteral("a copy outside the sheet or the face box"));
        }
    }
    return ticks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    SpeechEngine engine;
    typeAll(engine, text);
    for (int i = 0; i < 8; ++i)
        engine.blinkTick(0.5 + i / 16.0);

    SpeechEngine literal;
    const int face = literal.currentFace();
    typeAll(literal, literalSpeech(text));
    if (literal.caption() != text) fuzz::broken(QStringLiteral("a literal text typed otherwise"));
    if (literal.currentFace() != face)
        fuzz::broken(QStringLiteral("a literal text changed the face"));
    return 0;
}
