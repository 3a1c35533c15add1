#pragma once
// File-name patterns as users type them: ";"-separated wildcards, "*" for any run of
// characters, "?" for exactly one, letters compared without regard to case.

#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace mofu {

// A parsed pattern list, for matching many names against the same patterns.
class PatternMatcher {
public:
    explicit PatternMatcher(const QString& patternList = QString());

    // True when `name` matches at least one of the patterns. A pattern ending in ".*" also
    // matches the name without an extension, so "*.*" matches every name, dotted or not.
    // A list without any pattern (empty, or only ";" and blanks) matches every name.
    bool matches(const QString& name) const;

    // An ASCII file-name extension of up to 16 characters, dot included, packed into words.
    using ExtensionKey = std::array<quint64, 2>;

private:
    struct Pattern {
        QList<uint> codePoints;  // case-folded, blanks around the pattern trimmed
        QString tail;            // for "*" and then plain characters: those, case-folded
        bool tailOnly = false;   // the pattern is such a "*" and tail
        bool extension = false;  // and the tail is "." and ASCII without a dot, as in "*.JPG"
    };
    QList<Pattern> patterns_;
    std::vector<ExtensionKey> extensions_;  // the tails of the extension patterns
};

bool matchesPattern(const QString& name, const QString& patternList);

}  // namespace mofu
