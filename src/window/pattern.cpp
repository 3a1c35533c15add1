#include "window/pattern.h"

#include <algorithm>
#include <optional>

namespace mofu {

namespace {

// The longest extension pattern ("*.jpeg" and the like) looked up rather than matched.
constexpr qsizetype MaxExtension = PatternMatcher::ExtensionKey().size() * 8;

// The ending of `name` from its last dot, ASCII letters lowered, packed eight characters to a
// word: the key of every extension it can end in. Nothing where that ending is not ASCII and
// so must be matched pattern by pattern. A name whose last dot is further from its end than an
// extension can be long, or that has none, has the empty key, which no extension has.
std::optional<PatternMatcher::ExtensionKey> extensionOf(QStringView name) {
    const char16_t* const text = name.utf16();
    const qsizetype size = name.size();
    const qsizetype stop = std::max<qsizetype>(0, size - MaxExtension);
    qsizetype dot = size - 1;
    char16_t seen = 0;  // every character after the dot, or-ed: ASCII when below 0x80
    while (dot >= stop && text[dot] != u'.')
        seen |= text[dot--];
    if (seen >= 0x80) return std::nullopt;
    PatternMatcher::ExtensionKey key{};
    if (dot < stop) return key;
    for (qsizetype i = 0; i < size - dot; ++i) {
        char16_t c = text[dot + i];
        c += char16_t(char16_t(c - u'A') < 26u) << 5;  // 'A'..'Z' lowered
        key[size_t(i) >> 3] |= quint64(c) << ((size_t(i) & 7) << 3);
    }
    return key;
}

QList<uint> folded(const QString& text) {
    return text.toCaseFolded().toUcs4();
}

// Classic greedy wildcard matching with one backtrack point: linear for patterns with at
// most one "*", and never worse than quadratic.
bool wildcardMatch(const QList<uint>& name, qsizetype nameEnd, const QList<uint>& pat,
                   qsizetype patEnd) {
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < nameEnd) {
        if (p < patEnd && (pat[p] == uint('?') || pat[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < patEnd && pat[p] == uint('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < patEnd && pat[p] == uint('*'))
        ++p;
    return p == patEnd;
}

// Whether `name`, case-folded, ends with `tail` (case-folded, without surrogates), folding only
// the characters compared: a large folder's every name goes through here.
bool endsWithFolded(const QString& name, const QString& tail) {
    if (name.size() < tail.size()) return false;
    const QChar* n = name.constData() + (name.size() - tail.size());
    const QChar* t = tail.constData();
    for (qsizetype i = 0; i < tail.size(); ++i) {
        const char16_t c = n[i].unicode();
        const char16_t want = t[i].unicode();
        if (c == want) continue;
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z' && c + (u'a' - u'A') == want) continue;
            return false;
        }
        // A surrogate never folds to a character of the tail, which holds none.
        if (QChar::isSurrogate(c) || QChar::toCaseFolded(c) != want) return false;
    }
    return true;
}

}  // namespace

PatternMatcher::PatternMatcher(const QString& patternList) {
    const QStringList parts = patternList.split(u';', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty()) continue;
        Pattern pattern;
        pattern.codePoints = folded(trimmed);
        // "*.JPG" and the like, most lists' every pattern, come down to the name's ending.
        // Surrogates are left to the general match, which works on whole code points.
        const QString tail = trimmed.mid(1).toCaseFolded();
        pattern.tailOnly =
            trimmed.startsWith(u'*') && std::none_of(tail.begin(), tail.end(), [](QChar c) {
                return c == u'*' || c == u'?' || c.isSurrogate();
            });
        if (pattern.tailOnly) pattern.tail = tail;
        pattern.extension = pattern.tailOnly && tail.size() <= MaxExtension &&
                            tail.startsWith(u'.') && tail.indexOf(u'.', 1) < 0 &&
                            QtPrivate::isAscii(tail);
        if (pattern.extension) extensions_.push_back(*extensionOf(tail));
        patterns_.append(pattern);
    }
}

bool PatternMatcher::matches(const QString& name) const {
    if (patterns_.isEmpty()) return true;
    // A name ends in an extension pattern's tail exactly when its part from its last dot is that
    // tail: where that part is ASCII, it is folded once and looked up among them all.
    bool extensionsDone = false;
    if (!extensions_.empty()) {
        if (const std::optional<ExtensionKey> key = extensionOf(name)) {
            for (const ExtensionKey& extension : extensions_)
                if (extension[0] == (*key)[0] && extension[1] == (*key)[1]) return true;
            if (extensions_.size() == size_t(patterns_.size())) return false;
            extensionsDone = true;
        }
    }
    QList<uint> n;  // the name's code points, case-folded, worked out once a pattern needs them
    for (const Pattern& pattern : patterns_) {
        if (pattern.extension && extensionsDone) continue;
        if (pattern.tailOnly) {
            if (endsWithFolded(name, pattern.tail)) return true;
            continue;
        }
        if (n.isEmpty() && !name.isEmpty()) n = folded(name);
        const QList<uint>& pat = pattern.codePoints;
        if (wildcardMatch(n, n.size(), pat, pat.size())) return true;
        // "name.*" admits "name" too: an extension wildcard does not demand a dot.
        const qsizetype size = pat.size();
        if (size >= 2 && pat[size - 1] == uint('*') && pat[size - 2] == uint('.') &&
            wildcardMatch(n, n.size(), pat, size - 2))
            return true;
    }
    return false;
}

bool matchesPattern(const QString& name, const QString& patternList) {
    return PatternMatcher(patternList).matches(name);
}

}  // namespace mofu
