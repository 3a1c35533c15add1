#include "platform/desktop_entries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <climits>

#include "platform/command_template.h"

namespace mofu {

namespace {

// Undoes the escapes of a desktop-entry string value (\s \n \t \r \\); other backslashes are
// left for the Exec quoting rules.
QString unescapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar e = value.at(i + 1);
            if (e == u's') {
                out.append(u' ');
                ++i;
                continue;
            }
            if (e == u'n' || e == u't' || e == u'r') {
                out.append(e == u'n' ? u'\n' : e == u't' ? u'\t' : u'\r');
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

bool isEnvAssignment(const QString& word) {
    const qsizetype eq = word.indexOf(u'=');
    return eq > 0 && !word.left(eq).contains(u'/');
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QString& text) {
    DesktopEntry entry;
    bool inGroup = false;
    bool found = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            found = found || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("TryExec"))
            entry.tryExec = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
    }
    if (!found) return std::nullopt;
    return entry;
}

QString execProgram(const QString& exec) {
    const QStringList words = splitCommandLine(exec);
    qsizetype i = 0;
    if (i < words.size() &&
        (words.at(i) == QLatin1String("env") || words.at(i) == QLatin1String("/usr/bin/env"))) {
        ++i;
        while (i < words.size() && isEnvAssignment(words.at(i)))
            ++i;
    }
    return i < words.size() ? words.at(i) : QString();
}

bool programMatches(const QString& execWord, const QString& programPath) {
    if (execWord.isEmpty() || programPath.isEmpty()) return false;
    const QFileInfo program(programPath);
    const QString canonical = program.canonicalFilePath();
    if (execWord.contains(u'/')) {
        if (execWord == programPath) return true;
        const QString other = QFileInfo(execWord).canonicalFilePath();
        return !other.isEmpty() && other == canonical;
    }
    return execWord == program.fileName() ||
           (!canonical.isEmpty() && execWord == QFileInfo(canonical).fileName());
}

QString iconNameForProgram(const QString& programPath, const QStringList& applicationDirs) {
    QSet<QString> seenIds;
    for (const QString& dirPath : applicationDirs) {
        const QDir dir(dirPath);
        if (!dir.exists()) continue;
        QStringList files;
        QDirIterator it(dirPath, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext())
            files.append(it.next());
        files.sort();  // a stable answer whatever order the file system lists
        for (const QString& file : files) {
            // The desktop-file id: the path below the folder, "/" read as "-".
            const QString id = dir.relativeFilePath(file).replace(u'/', u'-');
            if (seenIds.contains(id)) continue;
            seenIds.insert(id);
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const auto entry = parseDesktopEntry(QString::fromUtf8(f.readAll()));
            if (!entry || entry->hidden || entry->icon.isEmpty()) continue;
            if (programMatches(execProgram(entry->exec), programPath) ||
                programMatches(entry->tryExec, programPath))
                return entry->icon;
        }
    }
    return {};
}

namespace {

// Lower is better: exactly 32 first, then scalable, then larger sizes, then smaller ones.
int sizeRank(const QString& sizeDir) {
    if (sizeDir == QLatin1String("scalable")) return 1;
    const qsizetype x = sizeDir.indexOf(u'x');
    bool ok = false;
    const int size = (x > 0 ? sizeDir.left(x) : sizeDir).toInt(&ok);
    if (!ok) return INT_MAX;
    if (size == 32) return 0;
    if (size > 32) return 2 + (size - 32);
    return 100000 + (32 - size);
}

}  // namespace

QString findIconFile(const QString& iconName, const QStringList& themeDirs,
                     const QStringList& pixmapDirs) {
    if (iconName.isEmpty()) return {};
    if (QDir::isAbsolutePath(iconName)) return QFileInfo(iconName).isFile() ? iconName : QString();
    if (iconName.contains(u'/')) return {};

    QString name = iconName;
    for (const char* ext : {".png", ".svg", ".svgz", ".xpm"}) {
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
            name.chop(qsizetype(qstrlen(ext)));
            break;
        }
    }

    static const QStringList kThemeExts = {QStringLiteral(".png"), QStringLiteral(".svg"),
                                           QStringLiteral(".svgz"), QStringLiteral(".xpm")};
    for (const QString& themeDir : themeDirs) {
        QStringList sizes = QDir(themeDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::stable_sort(sizes.begin(), sizes.end(), [](const QString& a, const QString& b) {
            return sizeRank(a) < sizeRank(b);
        });
        for (const QString& size : sizes) {
            for (const QString& ext : kThemeExts) {
                const QString candidate =
                    themeDir + u'/' + size + QStringLiteral("/apps/") + name + ext;
                if (QFileInfo(candidate).isFile()) return candidate;
            }
        }
    }
    for (const QString& pixmapDir : pixmapDirs) {
        for (const char* ext : {".png", ".svg", ".xpm"}) {
            const QString candidate = pixmapDir + u'/' + name + QLatin1String(ext);
            if (QFileInfo(candidate).isFile()) return candidate;
        }
    }
    return {};
}

}  // namespace mofu
