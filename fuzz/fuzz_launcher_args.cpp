// The launcher's arguments: for any template and picture path, the path lands whole in at
// most one argument, and taking it out again gives the template's own split.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "platform/command_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The template, a NUL byte, then the picture path.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QString templ = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString path = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));

    const QStringList split = mofu::splitCommandLine(templ);
    const QStringList plain = mofu::launcherArguments(templ, path);
    if (templ == QLatin1String("No")) {
        if (!plain.isEmpty()) mofu::fuzz::broken(QStringLiteral("arguments for \"No\""));
        return 0;
    }

    // A marker that cannot occur in the template shows where the path went.
    const QString marker = QStringLiteral("\U0010FFFF<path>\U0010FFFF");
    if (templ.contains(marker)) return 0;
    const QStringList marked = mofu::launcherArguments(templ, marker);
    if (marked.size() != split.size() || plain.size() != split.size())
        mofu::fuzz::broken(QStringLiteral("the path changed the number of arguments"));
    int holders = 0;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const qsizetype at = marked[i].indexOf(marker);
        if (at < 0) {
            if (marked[i] != split[i]) mofu::fuzz::broken(QStringLiteral("an argument changed"));
            continue;
        }
        ++holders;
        QString back = marked[i];
        back.replace(at, marker.size(), u'*');
        if (back != split[i] || marked[i].indexOf(marker, at + 1) >= 0)
            mofu::fuzz::broken(QStringLiteral("the path was not put in place of one star"));
        QString withPath = marked[i];
        withPath.replace(at, marker.size(), path);
        if (withPath != plain[i]) mofu::fuzz::broken(QStringLiteral("the path was changed"));
    }
    if (holders > 1) mofu::fuzz::broken(QStringLiteral("the path went into two arguments"));
    return 0;
}
