#include "platform/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <iconv.h>
#include <cerrno>

#include "platform/files.h"

namespace mofu {

namespace {

// The largest settings file that is read; anything bigger is no file of ours.
constexpr qint64 kMaxFileBytes = 1 << 20;

// The most of a value that is kept, in UTF-8 bytes, by the reader and the writer alike, so that
// what is written is what is read whatever the file's encoding. The classic 255 bytes are too few
// for a Linux path; all the keys at this length still fit well within kMaxFileBytes.
constexpr int kMaxValueBytes = 8191;

// A value that a line of the file cannot hold as it is (a line break, a control character) is
// stored after this marker with those characters, and "%", written as %XX.
const QString kEscapedMarker = QStringLiteral("mofu-escaped:");

bool needsEscape(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

QString escapeValue(const QString& value) {
    // The plain "NoKey!" would read as a missing key.
    bool plain = !value.startsWith(kEscapedMarker) && value != kProfileNoKey;
    for (const QChar c : value)
        plain = plain && !needsEscape(c);
    if (plain) return value;
    QString out = kEscapedMarker;
    for (const QChar c : value) {
        if (needsEscape(c) || c == u'%')
            out += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString& stored) {
    if (!stored.startsWith(kEscapedMarker)) return stored;
    QString out;
    for (qsizetype i = kEscapedMarker.size(); i < stored.size(); ++i) {
        bool ok = false;
        const ushort code = stored.at(i) == u'%' && i + 2 < stored.size()
                                ? QStringView(stored).mid(i + 1, 2).toUShort(&ok, 16)
                                : 0;
        if (ok) {
            out += QChar(code);
            i += 2;
        } else {
            out += stored.at(i);
        }
    }
    return out;
}

// Blanks as the classic reader sees them; ideographic spaces are part of the text.
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\v' || u == '\f';
}

QString trimBlanks(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

int utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// The longest prefix of `value` that fits in `maxBytes` bytes of UTF-8, whole characters only.
QString cutToBytes(const QString& value, int maxBytes) {
    int bytes = 0;
    qsizetype i = 0;
    while (i < value.size()) {
        char32_t cp = value.at(i).unicode();
        qsizetype width = 1;
        if (value.at(i).isHighSurrogate() && i + 1 < value.size() &&
            value.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(value.at(i), value.at(i + 1));
            width = 2;
        }
        const int length = utf8Length(cp);
        if (bytes + length > maxBytes) break;
        bytes += length;
        i += width;
    }
    return value.left(i);
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    Q_UNUSED(ignored);
    return !decoder.hasError();
}

bool isAscii(const QByteArray& bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// A glibc iconv conversion descriptor, closed on destruction.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (valid()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in`; an undecodable byte becomes `replacement` when it is not null, otherwise
    // the conversion stops and `*ok` is false.
    QByteArray convert(const QByteArray& in, const char* replacement, bool* ok) {
        *ok = true;
        QByteArray out;
        out.reserve(in.size() * 2);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = static_cast<size_t>(in.size());
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t result = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            if (result != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            if (!replacement || (errno != EILSEQ && errno != EINVAL)) {
                *ok = false;
                return out;
            }
            out.append(replacement);
            ++src;
            --srcLeft;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

namespace profile_detail {

QString decodeCp932(const QByteArray& bytes) {
    Iconv cv("UTF-8", "CP932");
    if (!cv.valid()) {
        // Without the converter only ASCII can be trusted.
        QString out;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out.append(b < 0x80 ? QChar(b) : QChar(0xFFFD));
        }
        return out;
    }
    bool ok = false;
    return QString::fromUtf8(cv.convert(bytes, "\xEF\xBF\xBD", &ok));
}

QByteArray encodeCp932(const QString& text, bool* ok) {
    Iconv cv("CP932", "UTF-8");
    if (!cv.valid()) {
        *ok = false;
        return {};
    }
    const QByteArray out = cv.convert(text.toUtf8(), nullptr, ok);
    // Several characters share one CP932 code (U+301C and U+FF5E, for instance); only a
    // round trip shows that nothing changed.
    if (*ok && decodeCp932(out) != text) *ok = false;
    return *ok ? out : QByteArray();
}

}  // namespace profile_detail

// ---- reading ------------------------------------------------------------------------------

ProfileReader::ProfileReader(const QByteArray& bytes) : exists_(true) {
    static const QByteArray bom("\xEF\xBB\xBF");
    QString text;
    if (bytes.startsWith(bom)) {
        encoding_ = ProfileEncoding::Utf8;
        text = QString::fromUtf8(bytes.mid(bom.size()));
    } else if (isValidUtf8(bytes)) {
        encoding_ = ProfileEncoding::Utf8;
        text = QString::fromUtf8(bytes);
    } else {
        encoding_ = ProfileEncoding::Cp932;
        text = profile_detail::decodeCp932(bytes);
    }
    parse(text);
}

ProfileReader ProfileReader::fromFile(const QString& path) {
    // Only a regular file is read, and never by waiting: a FIFO or a device in its place is no
    // settings file at all.
    QByteArray bytes;
    const Status status = files::readSmallFile(path, kMaxFileBytes, &bytes);
    if (status.error == files::errorFromErrno(EFBIG)) {
        // Far too big to be ours: there, but damaged, so every key is repaired and reported.
        ProfileReader damaged;
        damaged.exists_ = true;
        return damaged;
    }
    if (!status) return ProfileReader();
    return ProfileReader(bytes);
}

void ProfileReader::parse(const QString& text) {
    Section* current = nullptr;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (const QStringView rawLine : lines) {
        const QString line = trimBlanks(rawLine.toString());
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            if (close > 0) {
                sections_.append(Section{trimBlanks(line.mid(1, close - 1)), {}});
                current = &sections_.last();
                continue;
            }
        }
        // Lines before the first section belong to no section that can be asked for.
        if (!current) continue;
        const qsizetype equals = line.indexOf(u'=');
        Entry entry;
        if (equals < 0) {
            entry.key = line;
        } else {
            entry.key = trimBlanks(line.left(equals));
            QString value = trimBlanks(line.mid(equals + 1));
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            const qsizetype nul = value.indexOf(QChar(0));
            if (nul >= 0) value.truncate(nul);
            entry.escaped = value.startsWith(kEscapedMarker);
            entry.value = cutToBytes(unescapeValue(value), kMaxValueBytes);
        }
        current->entries.append(entry);
    }
}

const ProfileReader::Entry* ProfileReader::find(const QString& section, const QString& key) const {
    for (const Section& s : sections_) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
        // Only the first section of a name is searched.
        for (const Entry& e : s.entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) return &e;
        }
        return nullptr;
    }
    return nullptr;
}

QString ProfileReader::value(const QString& section, const QString& key) const {
    const Entry* e = find(section, key);
    return e ? e->value : kProfileNoKey;
}

bool ProfileReader::absent(const QString& section, const QString& key) const {
    const Entry* e = find(section, key);
    return !e || (e->value == kProfileNoKey && !e->escaped);
}

// ---- writing ------------------------------------------------------------------------------

void ProfileWriter::setValue(const QString& section, const QString& key, const QString& value) {
    set(section, key, value, false);
}

void ProfileWriter::setNumber(const QString& section, const QString& key, const QString& number) {
    set(section, key, number, true);
}

void ProfileWriter::set(const QString& section, const QString& key, const QString& value,
                        bool verbatim) {
    Section* target = nullptr;
    for (Section& s : sections_) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) {
            target = &s;
            break;
        }
    }
    if (!target) {
        sections_.append(Section{section, {}});
        target = &sections_.last();
    }
    for (Entry& e : target->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            e.verbatim = verbatim;
            return;
        }
    }
    target->entries.append(Entry{key, value, verbatim});
}

QString ProfileWriter::storedValue(const QString& value) {
    const QString stored = escapeValue(cutToBytes(value, kMaxValueBytes));
    // The reader drops blanks at either end and then one pair of enclosing quotes; one more
    // pair keeps such a value whole.
    const bool protect = !stored.isEmpty() &&
                         (isBlank(stored.front()) || isBlank(stored.back()) ||
                          (stored.size() >= 2 && stored.startsWith(u'"') && stored.endsWith(u'"')));
    return protect ? u'"' + stored + u'"' : stored;
}

QString ProfileWriter::text() const {
    QString out;
    bool first = true;
    for (const Section& s : sections_) {
        if (!first) out += QLatin1String("\r\n");
        first = false;
        out += u'[' + s.name + QLatin1String("]\r\n");
        for (const Entry& e : s.entries)
            out += e.key + u'=' + (e.verbatim ? e.value : storedValue(e.value)) +
                   QLatin1String("\r\n");
    }
    return out;
}

ProfileEncoding ProfileWriter::encoding() const {
    bool ok = false;
    const QByteArray cp932 = profile_detail::encodeCp932(text(), &ok);
    // CP932 bytes that also form valid UTF-8 (half-width katakana can) would be read back as
    // UTF-8, so such a file is written as UTF-8 in the first place.
    if (ok && (isAscii(cp932) || !isValidUtf8(cp932))) return ProfileEncoding::Cp932;
    return ProfileEncoding::Utf8;
}

QByteArray ProfileWriter::toBytes() const {
    const QString content = text();
    if (encoding() == ProfileEncoding::Cp932) {
        bool ok = false;
        return profile_detail::encodeCp932(content, &ok);
    }
    return QByteArray("\xEF\xBB\xBF") + content.toUtf8();
}

Status ProfileWriter::save(const QString& path) const {
    // Replace what a symbolic link points to, not the link.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists()) target = info.canonicalFilePath();
    // A short name of its own for the temporary, so the next start can find it if a save is
    // cut short.
    QString name = QFileInfo(target).fileName();
    if (QFile::encodeName(name).size() > 200) name = QStringLiteral("mofu");
    return files::replaceFile(target, toBytes(), name + u'.');
}

}  // namespace mofu
