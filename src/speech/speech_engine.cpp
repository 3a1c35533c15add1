#include "speech/speech_engine.h"

#include <algorithm>
#include <array>

namespace mofu {

namespace {

// Blink steps 0..4 show the eye frames open, half, closed, half, open.
constexpr std::array<int, 5> kBlinkFrames = {0, 1, 2, 1, 0};
// One chance in this many per idle blink tick that a blink begins.
constexpr int kBlinkOdds = 90;
constexpr int kBlinkNumber = 77;

// "*01".."*19": two ASCII digits naming a face; anything else is no face (0).
int faceNumber(const QString& code) {
    if (code.size() != 2) return 0;
    for (QChar c : code)
        if (c < u'0' || c > u'9') return 0;
    const int n = (code[0].unicode() - u'0') * 10 + (code[1].unicode() - u'0');
    return FaceTable::isFace(n) ? n : 0;
}

// A whole number 0..count-1 from a uniform number in [0, 1); out-of-range input gives -1.
int pick(double random01, int count) {
    if (!(random01 >= 0.0 && random01 < 1.0)) return -1;
    return std::min(static_cast<int>(random01 * count), count - 1);
}

}  // namespace

SpeechEngine::SpeechEngine(const FaceTable& faces) : faces_(faces) {}

void SpeechEngine::startS(const QString& kotoba) {
    mouthStep_ = 0;
    caption_.clear();
    pos_ = 0;
    speechText_ = kotoba;
    typing_ = true;
    // A running pause keeps running, but whatever its step still meant to do belonged to the
    // old text.
    pauseOwnsText_ = false;
    scrollAfterPause_ = false;
}

TickResult SpeechEngine::typingTick(qint64 nowMs) {
    TickResult result;
    if (pausing_) {
        if (nowMs < pauseEndsAt_) return result;
        finishPause(result);
    }
    if (!typing_) {
        result.stopped = true;
        return result;
    }
    typeStep(nowMs, result);
    return result;
}

TickResult SpeechEngine::blinkTick(double random01) {
    TickResult result;
    // A face without eyes holds the blink where it is; it goes on when eyes are shown again.
    if (!faces_.hasEyes(currentFace_)) return result;
    if (blinkStep_ == kBlinkIdle) {
        if (pick(random01, kBlinkOdds) == kBlinkNumber) blinkStep_ = 0;
        return result;
    }
    append(result.draws, faces_.eyeFrame(currentFace_, kBlinkFrames[blinkStep_]));
    ++blinkStep_;
    return result;
}

qsizetype SpeechEngine::charLength(qsizetype index) const {
    // Keep a surrogate pair together, so the balloon never shows half a character.
    if (index + 1 < speechText_.size() && speechText_[index].isHighSurrogate() &&
        speechText_[index + 1].isLowSurrogate())
        return 2;
    return 1;
}

void SpeechEngine::typeStep(qint64 nowMs, TickResult& result) {
    const qsizetype length = speechText_.size();

    // "**" is an asterisk of the text itself (literalSpeech): typed like any character.
    const bool escapedStar =
        pos_ + 1 < length && speechText_[pos_] == u'*' && speechText_[pos_ + 1] == u'*';
    if (pos_ < length && speechText_[pos_] == u'*' && !escapedStar) {
        // The two characters after the asterisk form the code (fewer at the end of the text).
        const qsizetype codeStart = pos_ + 1;
        const qsizetype first = codeStart < length ? charLength(codeStart) : 0;
        const qsizetype second = codeStart + first < length ? charLength(codeStart + first) : 0;
        const QString code = speechText_.mid(codeStart, first + second);
        pos_ = codeStart + first + second;

        auto startPause = [&](bool scroll) {
            pausing_ = true;
            pauseEndsAt_ = nowMs + kPauseMs;
            pauseOwnsText_ = true;
            scrollAfterPause_ = scroll;
            result.pauseStarted = true;
        };

        if (code == u"Re") {
            append(result.draws, faces_.mouthFrame(currentFace_, 0));
            caption_ += LineBreak;
            result.captionChanged = true;
            startPause(false);
        } else if (code == u"Wa") {
            startPause(false);
        } else if (code == u"Sc") {
            startPause(true);
        } else if (const int face = faceNumber(code)) {
            result.draws += faces_.restPose(face);
            append(result.draws, faces_.mouthFrame(face, 0));
            currentFace_ = face;
        }
        // An unknown code or a face outside 1..19 is skipped without drawing anything.

        // After a pause the end of the text is checked when the pause is over.
        if (!pausing_) closeIfDone(result);
        return;
    }

    // An ordinary character; an empty text still takes this step once, with nothing to add.
    if (escapedStar) {
        caption_ += u'*';
        result.captionChanged = true;
        pos_ += 2;
    } else if (pos_ < length) {
        const qsizetype n = charLength(pos_);
        caption_ += speechText_.mid(pos_, n);
        result.captionChanged = true;
        pos_ += n;
    } else {
        ++pos_;
    }
    // Closed, half, open, half: step 3 shows the half-open frame again.
    append(result.draws, faces_.mouthFrame(currentFace_, mouthStep_ == 3 ? 1 : mouthStep_));
    mouthStep_ = (mouthStep_ + 1) % 4;
    closeIfDone(result);
}

void SpeechEngine::finishPause(TickResult& result) {
    pausing_ = false;
    if (pauseOwnsText_) {
        if (scrollAfterPause_) {
            const qsizetype at = caption_.indexOf(LineBreak);
            if (at >= 0) {
                caption_.remove(0, at + LineBreak.size());
                result.captionChanged = true;
            }
        }
        closeIfDone(result);
    }
    pauseOwnsText_ = false;
    scrollAfterPause_ = false;
}

void SpeechEngine::closeIfDone(TickResult& result) {
    if (pos_ < speechText_.size()) return;
    result.draws += faces_.restPose(currentFace_);
    typing_ = false;
    result.stopped = true;
}

void SpeechEngine::append(QList<DrawOp>& ops, const std::optional<DrawOp>& op) const {
    if (op) ops.append(*op);
}

QString literalSpeech(QString text) {
    return text.replace(u'*', QStringLiteral("**"));
}

QString spokenText(const QString& kotoba) {
    QString text;
    text.reserve(kotoba.size());
    for (qsizetype i = 0; i < kotoba.size(); ++i) {
        if (kotoba[i] != u'*') {
            text += kotoba[i];
        } else if (i + 1 < kotoba.size() && kotoba[i + 1] == u'*') {
            text += u'*';
            ++i;
        } else {
            // The two characters after the asterisk, a surrogate pair counted as one.
            qsizetype end = i + 1;
            for (int n = 0; n < 2 && end < kotoba.size(); ++n)
                end += kotoba[end].isHighSurrogate() && end + 1 < kotoba.size() ? 2 : 1;
            const QStringView code = QStringView(kotoba).sliced(i + 1, end - i - 1);
            if (code == u"Re" || code == u"Sc") text += u'\n';
            i = end - 1;
        }
    }
    return text;
}

int typingInterval(int speed) {
    // A speed outside the menu's 1..5 would give a useless or negative interval.
    return 20 * std::clamp(speed, 1, 5) - 10;
}

QString speedChange(int oldSpeed, int newSpeed, double random01) {
    if (newSpeed == oldSpeed) return {};
    const int which = std::max(pick(random01, 2), 0);
    if (newSpeed > oldSpeed) {
        static const std::array<QString, 2> slower = {
            QStringLiteral("*01あっ、*04ゴメン、ちょっと速すぎた？*01"),
            QStringLiteral("*01じゃあ、*07もうちょっとゆっくり喋るね。*01"),
        };
        return slower[which];
    }
    static const std::array<QString, 2> faster = {
        QStringLiteral("*04…あ、*Reちょっと遅すぎたかな？*01"),
        QStringLiteral("*07ごめんね、これくらいの速さでいいかな？"),
    };
    return faster[which];
}

}  // namespace mofu
