#include "platform/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/files.h"

namespace mofu {

namespace {

// The classic reader hands out a value through a buffer of 256 characters.
constexpr int kMaxValueBytes = 255;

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

int encodedLength(char32_t cp, ProfileEncoding encoding) {
    if (encoding == ProfileEncoding::Utf8)
        return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    // CP932: ASCII and half-width katakana take one byte, so does each undecodable byte (which
    // was read as U+FFFD); everything else takes two.
    if (cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) || cp == 0xFFFD) return 1;
    return 2;
}

// The longest prefix of `value` that fits in `maxBytes` bytes of `encoding`, whole characters only.
QString cutToBytes(const QString& value, ProfileEncoding encoding, int maxBytes) {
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
        const int length = encodedLength(cp, encoding);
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ProfileReader();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return ProfileReader();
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
            entry.value = cutToBytes(value, encoding_, kMaxValueBytes);
        }
        current->entries.append(entry);
    }
}

QString ProfileReader::value(const QString& section, const QString& key) const {
    for (const Section& s : sections_) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
        // Only the first section of a name is searched.
        for (const Entry& e : s.entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
        }
        return kProfileNoKey;
    }
    return kProfileNoKey;
}

// ---- writing ------------------------------------------------------------------------------

void ProfileWriter::setValue(const QString& section, const QString& key, const QString& value) {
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
            return;
        }
    }
    target->entries.append(Entry{key, value});
}

QString ProfileWriter::text() const {
    QString out;
    bool first = true;
    for (const Section& s : sections_) {
        if (!first) out += QLatin1String("\r\n");
        first = false;
        out += u'[' + s.name + QLatin1String("]\r\n");
        for (const Entry& e : s.entries) {
            // A line break inside a value would start a line of its own when read back.
            QString value = e.value;
            value.replace(u'\r', u' ').replace(u'\n', u' ');
            out += e.key + u'=' + value + QLatin1String("\r\n");
        }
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
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();

    const QByteArray data = toBytes();

    QString tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = folder + QLatin1String("/.") + targetInfo.fileName() + u'.' +
                   QString::number(QRandomGenerator::global()->generate(), 16) +
                   QLatin1String(".tmp");
        fd = ::open(QFile::encodeName(tempPath).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return Status{files::errorForPath(tempPath, errno)};
    }
    if (fd < 0) return Status{files::errorFromErrno(EEXIST)};

    const QByteArray tempName = QFile::encodeName(tempPath);
    auto fail = [&](int e) {
        if (fd >= 0) ::close(fd);
        ::unlink(tempName.constData());
        return Status{files::errorForPath(target, e)};
    };

    // The new file keeps the old one's permissions.
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(errno);

    // Make the rename itself durable; a failure here no longer puts the settings at risk.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Status{};
}

}  // namespace mofu
