#pragma once
// The settings file in the classic INI ("profile") format, read and written with the rules that
// files made by the Windows version of the program rely on.
//
// Reading: section and key names match without regard to case; only the first section of a
// name is searched, and the first key of a name in it wins; blanks around a value are dropped,
// then one pair of enclosing double quotes; lines starting with ";" are comments; an absent key
// reads as "NoKey!". The file is UTF-8 when it starts with a byte-order mark or is valid UTF-8,
// otherwise CP932. Only a regular file of at most 1 MiB is read.
//
// Writing: the whole file is made from the keys in the order they were set, with CR LF line
// ends, in CP932 when that keeps every character, otherwise in UTF-8 with a byte-order mark.
//
// Every value written reads back the same: the reader and the writer keep the same most of a
// value (8191 bytes of UTF-8, far beyond the classic 255, so paths fit); a value with blanks or
// quotes at its ends gets one more pair of quotes; one with a line break or another control
// character, or the text "NoKey!", is stored escaped ("mofu-escaped:" and %XX), which older
// files never hold.

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/errors.h"

namespace mofu {

// What an absent key reads as.
inline const QString kProfileNoKey = QStringLiteral("NoKey!");

// The encodings a profile file can be in.
enum class ProfileEncoding { Utf8, Cp932 };

class ProfileReader {
public:
    // An empty file: every key is absent.
    ProfileReader() = default;
    // Parses the raw bytes of a file.
    explicit ProfileReader(const QByteArray& bytes);

    // Reads `path`; a missing or unreadable file, or one that is not a regular file (a FIFO, a
    // device), gives an empty reader with exists() false. A file over 1 MiB is damaged: an
    // empty reader with exists() true.
    static ProfileReader fromFile(const QString& path);

    // Whether the reader was made from a file that could be read.
    bool exists() const { return exists_; }
    ProfileEncoding encoding() const { return encoding_; }

    // The value of `key` in `section`, or "NoKey!" when either is absent.
    QString value(const QString& section, const QString& key) const;
    // Whether the key counts as absent: missing, or holding the plain text "NoKey!", which the
    // classic reader cannot tell from a missing key. A "NoKey!" that this program wrote (stored
    // escaped) is a value like any other.
    bool absent(const QString& section, const QString& key) const;

private:
    struct Entry {
        QString key;
        QString value;
        bool escaped = false;
    };
    const Entry* find(const QString& section, const QString& key) const;
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    void parse(const QString& text);

    QList<Section> sections_;
    ProfileEncoding encoding_ = ProfileEncoding::Utf8;
    bool exists_ = false;
};

class ProfileWriter {
public:
    // Sets `key` of `section` to `value`. A key already set (names compared without regard to
    // case) keeps its place and takes the new value; a new key goes to the end of its section,
    // a new section to the end of the file.
    void setValue(const QString& section, const QString& key, const QString& value);
    // Sets a number in the classic form with a leading blank (" 3"), written as it is: the
    // reader drops the blank, as the classic reader does.
    void setNumber(const QString& section, const QString& key, const QString& number);

    // The encoding toBytes() will use.
    ProfileEncoding encoding() const;
    // The complete file.
    QByteArray toBytes() const;

    // Replaces the file at `path` as a whole: the new content is written to a temporary file in
    // the same folder, flushed to disk and renamed over the old one, so the settings are never
    // left missing or half written. Whether the old file may be replaced is the caller's call.
    Status save(const QString& path) const;

private:
    struct Entry {
        QString key;
        QString value;
        bool verbatim = false;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    void set(const QString& section, const QString& key, const QString& value, bool verbatim);
    QString text() const;
    // How a value goes into the file so that the reader gives it back unchanged.
    static QString storedValue(const QString& value);

    QList<Section> sections_;
};

namespace profile_detail {
// CP932 through iconv; invalid bytes decode as U+FFFD, one for each byte.
QString decodeCp932(const QByteArray& bytes);
// The CP932 bytes of `text`, or false in `*ok` when some character has no CP932 form that
// decodes back to the same character.
QByteArray encodeCp932(const QString& text, bool* ok);
}  // namespace profile_detail

}  // namespace mofu
