#include "platform/command_template.h"

#include <QList>

namespace mofu {

namespace {

struct Word {
    QString text;
    // Positions in `text` of stars that may stand for the picture; escaped ones are not listed.
    QList<qsizetype> stars;
};

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QList<Word> splitWords(const QString& templ) {
    QList<Word> words;
    Word current;
    bool inWord = false;
    const qsizetype n = templ.size();
    qsizetype i = 0;

    auto append = [&](QChar c, bool literal) {
        if (c == u'*' && !literal) current.stars.append(current.text.size());
        current.text.append(c);
    };

    while (i < n) {
        const QChar c = templ.at(i);
        if (isBlank(c)) {
            if (inWord) {
                words.append(current);
                current = Word{};
                inWord = false;
            }
            ++i;
            continue;
        }
        inWord = true;
        if (c == u'\\') {
            if (i + 1 < n) {
                append(templ.at(i + 1), true);
                i += 2;
            } else {
                append(c, true);  // a trailing backslash stands for itself
                ++i;
            }
        } else if (c == u'\'') {
            ++i;
            while (i < n && templ.at(i) != u'\'')
                append(templ.at(i++), false);
            ++i;  // the closing quote, if any
        } else if (c == u'"') {
            ++i;
            while (i < n && templ.at(i) != u'"') {
                const QChar d = templ.at(i);
                if (d == u'\\' && i + 1 < n) {
                    const QChar e = templ.at(i + 1);
                    if (e == u'\\' || e == u'"' || e == u'$' || e == u'`' || e == u'\n') {
                        append(e, true);
                        i += 2;
                        continue;
                    }
                }
                append(d, false);
                ++i;
            }
            ++i;
        } else {
            append(c, false);
            ++i;
        }
    }
    if (inWord) words.append(current);
    return words;
}

}  // namespace

QStringList splitCommandLine(const QString& templ) {
    QStringList result;
    for (const Word& word : splitWords(templ))
        result.append(word.text);
    return result;
}

QStringList launcherArguments(const QString& templ, const QString& picturePath) {
    if (templ == QLatin1String("No")) return {};
    QStringList result;
    bool replaced = false;
    for (const Word& word : splitWords(templ)) {
        if (!replaced && !word.stars.isEmpty()) {
            QString text = word.text;
            text.replace(word.stars.first(), 1, picturePath);
            result.append(text);
            replaced = true;
        } else {
            result.append(word.text);
        }
    }
    return result;
}

}  // namespace mofu
