#include "platform/desktop_wallpaper.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace mofu {

namespace {

// gsettings parses its value as a GVariant; a quoted string literal keeps a path with quotes or
// one that looks like a number from being read as something else.
QString gvariantString(QString text) {
    text.replace(u'\\', QLatin1String("\\\\"));
    text.replace(u'\'', QLatin1String("\\'"));
    return u'\'' + text + u'\'';
}

QString jsString(QString text) {
    text.replace(u'\\', QLatin1String("\\\\"));
    text.replace(u'"', QLatin1String("\\\""));
    text.replace(u'\n', QLatin1String("\\n"));
    text.replace(u'\r', QLatin1String("\\r"));
    return u'"' + text + u'"';
}

QString fileUri(const QString& path) {
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

QList<QStringList> gsettingsCommands(const QString& schema, const QStringList& imageKeys,
                                     const QString& imageValue, bool tiled) {
    QList<QStringList> commands;
    for (const QString& key : imageKeys)
        commands.append({QStringLiteral("gsettings"), QStringLiteral("set"), schema, key,
                         gvariantString(imageValue)});
    commands.append(
        {QStringLiteral("gsettings"), QStringLiteral("set"), schema,
         QStringLiteral("picture-options"),
         gvariantString(tiled ? QStringLiteral("wallpaper") : QStringLiteral("centered"))});
    return commands;
}

QList<QStringList> xfceCommands(const QString& imagePath, bool tiled,
                                const QStringList& properties) {
    // Each monitor and workspace has its own backdrop, named like
    // /backdrop/screen0/monitorHDMI-1/workspace0/last-image: set every one that exists.
    static const QLatin1String kImage("/last-image");
    static const QLatin1String kStyle("/image-style");
    QStringList prefixes;
    for (const QString& property : properties) {
        const QString p = property.trimmed();
        QString prefix;
        if (p.endsWith(kImage))
            prefix = p.chopped(kImage.size());
        else if (p.endsWith(kStyle))
            prefix = p.chopped(kStyle.size());
        else
            continue;
        if (!prefix.isEmpty() && !prefixes.contains(prefix)) prefixes.append(prefix);
    }
    if (prefixes.isEmpty())
        prefixes.append(QStringLiteral("/backdrop/screen0/monitor0/workspace0"));

    const QString style = QString::number(tiled ? 2 : 1);  // 1 centred, 2 tiled
    QList<QStringList> commands;
    for (const QString& prefix : prefixes) {
        // -n creates the property when this backdrop has never had one.
        commands.append({QStringLiteral("xfconf-query"), QStringLiteral("-c"),
                         QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), prefix + kImage,
                         QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("string"),
                         QStringLiteral("-s"), imagePath});
        commands.append({QStringLiteral("xfconf-query"), QStringLiteral("-c"),
                         QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), prefix + kStyle,
                         QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("int"),
                         QStringLiteral("-s"), style});
    }
    return commands;
}

QString plasmaScript(const QString& imagePath, bool tiled) {
    // FillMode takes Qt Quick's Image.FillMode: 6 is Pad (centred, unscaled), 3 is Tile.
    return QStringLiteral(
               "var all = desktops();"
               "for (var i = 0; i < all.length; i++) {"
               "var d = all[i];"
               "d.wallpaperPlugin = \"org.kde.image\";"
               "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
               "d.writeConfig(\"Image\", %1);"
               "d.writeConfig(\"FillMode\", %2);"
               "}")
        .arg(jsString(fileUri(imagePath)), QString::number(tiled ? 3 : 6));
}

QList<QStringList> plasmaCommands(const QString& imagePath, bool tiled,
                                  const std::function<bool(const QString&)>& programExists) {
    const QString script = plasmaScript(imagePath, tiled);
    for (const char* qdbus : {"qdbus6", "qdbus-qt6", "qdbus", "qdbus-qt5"}) {
        const QString program = QString::fromLatin1(qdbus);
        if (programExists(program))
            return {{program, QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                     QStringLiteral("org.kde.PlasmaShell.evaluateScript"), script}};
    }
    if (programExists(QStringLiteral("dbus-send")))
        return {{QStringLiteral("dbus-send"), QStringLiteral("--session"),
                 QStringLiteral("--type=method_call"), QStringLiteral("--dest=org.kde.plasmashell"),
                 QStringLiteral("/PlasmaShell"),
                 QStringLiteral("org.kde.PlasmaShell.evaluateScript"),
                 QStringLiteral("string:") + script}};
    return {};
}

enum class Desktop { Unknown, Gnome, Cinnamon, Mate, Xfce, Plasma };

Desktop desktopFrom(const QString& xdgCurrentDesktop) {
    for (const QString& raw : xdgCurrentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed().toUpper();
        if (name == QLatin1String("GNOME") || name.startsWith(QLatin1String("GNOME-")) ||
            name == QLatin1String("UNITY") || name == QLatin1String("BUDGIE"))
            return Desktop::Gnome;
        if (name == QLatin1String("X-CINNAMON") || name == QLatin1String("CINNAMON"))
            return Desktop::Cinnamon;
        if (name == QLatin1String("MATE")) return Desktop::Mate;
        if (name == QLatin1String("XFCE")) return Desktop::Xfce;
        if (name == QLatin1String("KDE")) return Desktop::Plasma;
    }
    return Desktop::Unknown;
}

}  // namespace

QList<QStringList> wallpaperCommands(const QString& desktop, const QString& imagePath, bool tiled,
                                     const std::function<bool(const QString&)>& programExists,
                                     const std::function<QStringList()>& xfceProperties) {
    QList<QStringList> commands;
    const bool gsettings = programExists(QStringLiteral("gsettings"));
    switch (desktopFrom(desktop)) {
        case Desktop::Gnome:
            if (gsettings)
                commands = gsettingsCommands(
                    QStringLiteral("org.gnome.desktop.background"),
                    {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")},
                    fileUri(imagePath), tiled);
            break;
        case Desktop::Cinnamon:
            if (gsettings)
                commands =
                    gsettingsCommands(QStringLiteral("org.cinnamon.desktop.background"),
                                      {QStringLiteral("picture-uri")}, fileUri(imagePath), tiled);
            break;
        case Desktop::Mate:
            if (gsettings)
                commands =
                    gsettingsCommands(QStringLiteral("org.mate.background"),
                                      {QStringLiteral("picture-filename")}, imagePath, tiled);
            break;
        case Desktop::Xfce:
            if (programExists(QStringLiteral("xfconf-query")))
                commands = xfceCommands(imagePath, tiled,
                                        xfceProperties ? xfceProperties() : QStringList{});
            break;
        case Desktop::Plasma:
            commands = plasmaCommands(imagePath, tiled, programExists);
            break;
        case Desktop::Unknown:
            break;
    }
    if (commands.isEmpty() && programExists(QStringLiteral("feh")))
        commands.append({QStringLiteral("feh"),
                         tiled ? QStringLiteral("--bg-tile") : QStringLiteral("--bg-center"),
                         imagePath});
    return commands;
}

void DesktopWallpaper::set(const QString& imagePath, bool tiled) {
    const auto exists = [](const QString& program) {
        return !QStandardPaths::findExecutable(program).isEmpty();
    };
    const auto listXfce = [] {
        QProcess query;
        query.start(QStringLiteral("xfconf-query"),
                    {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")});
        if (!query.waitForFinished(3000)) {
            query.kill();
            query.waitForFinished(1000);
            return QStringList{};
        }
        return QString::fromLocal8Bit(query.readAllStandardOutput())
            .split(u'\n', Qt::SkipEmptyParts);
    };
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    for (QStringList command : wallpaperCommands(desktop, imagePath, tiled, exists, listXfce)) {
        const QString program = command.takeFirst();
        QProcess::startDetached(program, command);  // the outcome is not examined
    }
}

}  // namespace mofu
