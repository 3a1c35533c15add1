// The pure parts of the desktop services: sound names, launcher arguments, wallpaper commands,
// desktop-entry lookup, the random source's range and the help page.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/command_template.h"
#include "platform/desktop_clock.h"
#include "platform/desktop_entries.h"
#include "platform/desktop_help.h"
#include "platform/desktop_icons.h"
#include "platform/desktop_wallpaper.h"
#include "platform/sound_names.h"

namespace mofu {
namespace {

// ---- sound names ---------------------------------------------------------------------------

TEST(SoundNames, ClassicWaveFilesMapToThemeEvents) {
    // Each case pairs a wave file name with the event soundEventFor must return; an empty event
    // means no sound. The cases show that the directory (with either separator), the letter case
    // and the extension are ignored, while the name itself must match exactly: the near miss lacks
    // only the blank before the full-width bracket, and it maps to nothing.
    const struct {
        const char* wave;
        const char* event;
    } cases[] = {
        {"The Microsoft Sound.wav", "service-login"},
        {"ﾕｰﾄﾋﾟｱ - Windows の起動.wav", "service-login"},
        {"ﾕｰﾄﾋﾟｱ - Windows の終了.wav", "service-logout"},
        {"ﾕｰﾄﾋﾟｱ - ﾒｯｾｰｼﾞ （警告）.wav", "dialog-warning"},
        {"ﾐｭｰｼﾞｶ - ﾒｯｾｰｼﾞ （警告）.wav", "dialog-warning"},
        {"ﾕｰﾄﾋﾟｱ - ﾒｯｾｰｼﾞ （情報）.wav", "dialog-information"},
        {"ﾐｭｰｼﾞｶ - ﾒｯｾｰｼﾞ （問い合せ）.wav", "window-question"},
        {"ﾐｭｰｼﾞｶ - ｱﾌﾟﾘｹｰｼｮﾝの終了.wav", "alarm-clock-elapsed"},
        {"TADA.WAV", "complete"},
        // Paths with either separator, other letter case, no extension.
        {"C:\\WINDOWS\\MEDIA\\tada.wav", "complete"},
        {"/WINDOWS/MEDIA/ﾐｭｰｼﾞｶ - ﾒｯｾｰｼﾞ （問い合せ）.wav", "window-question"},
        {"Tada", "complete"},
        // Unknown sounds and near misses play nothing.
        {"chimes.wav", ""},
        {"ﾕｰﾄﾋﾟｱ - ﾒｯｾｰｼﾞ（警告）.wav", ""},
        {"", ""},
    };
    // Streaming the wave name makes a failing case name its input, since every failure in the loop
    // has the same location.
    for (const auto& c : cases)
        EXPECT_EQ(soundEventFor(QString::fromUtf8(c.wave)), QString::fromLatin1(c.event)) << c.wave;
}

// ---- launcher arguments --------------------------------------------------------------------

TEST(LauncherArgs, SplitCommandLine) {
    // The expected splits pin the quoting rules. Blanks and tabs separate words, and adjacent
    // quoted and unquoted pieces join into one argument. An empty pair of quotes still yields an
    // argument. Single quotes keep a backslash as it is. Inside double quotes a backslash escapes
    // only a quote or a backslash, so "\d" stays two characters. Outside quotes a backslash
    // escapes the next character, and a lone trailing one is kept. An unclosed quote runs to the
    // end. Shell operators, substitutions and pipes are ordinary words.
    const struct {
        const char* templ;
        QStringList args;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"-v", {"-v"}},
        {"  -a   -b\tc ", {"-a", "-b", "c"}},
        {"'a b' \"c d\"", {"a b", "c d"}},
        {"pre'mid dle'post", {"premid dlepost"}},
        {"\"\" ''", {"", ""}},
        {"a\\ b", {"a b"}},
        {"\\'x\\'", {"'x'"}},
        {"'it''s'", {"its"}},
        {"'a\\b'", {"a\\b"}},
        {"\"a\\\"b\\\\c\\d\"", {"a\"b\\c\\d"}},
        {"\"unclosed arg", {"unclosed arg"}},
        {"trailing\\", {"trailing\\"}},
        {"; rm -rf / && $(x) `y` | z", {";", "rm", "-rf", "/", "&&", "$(x)", "`y`", "|", "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.templ)), c.args) << c.templ;
}

TEST(LauncherArgs, FirstStarBecomesThePicturePathInsideItsArgument) {
    const QString plain = QStringLiteral("/pic/A.BMP");
    // The awkward path holds blanks, a single quote, double quotes, a semicolon and a command
    // substitution. Each case using it shows that the picture path is put in after the template is
    // split, and is itself never split or unquoted.
    const QString awkward = QStringLiteral("/my pics/it's \"new\"; $(x)/A B.png");
    // The exact template "No" yields no arguments, while lower-case "no" is an ordinary word. Only
    // the first unescaped star is replaced, whether it is quoted or sits inside a word: "a*b*c"
    // keeps its second star. An escaped star becomes a literal star and does not count, so the
    // star after it is the one replaced.
    const struct {
        const char* templ;
        QString path;
        QStringList args;
    } cases[] = {
        {"-v * -x", plain, {"-v", plain, "-x"}},
        {"* *", plain, {plain, "*"}},
        {"-v", plain, {"-v"}},
        {"", plain, {}},
        {"No", plain, {}},
        {"*", awkward, {awkward}},
        {"-v * -x", awkward, {"-v", awkward, "-x"}},
        {"--file=*", awkward, {"--file=" + awkward}},
        {"\"*\"", awkward, {awkward}},
        {"'--open *'", plain, {"--open " + plain}},
        {"a*b*c", plain, {"a" + plain + "b*c"}},
        {"\\* *", plain, {"*", plain}},
        {"no star", plain, {"no", "star"}},
        // Only the exact marker means "not set".
        {"no", plain, {"no"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(launcherArguments(QString::fromUtf8(c.templ), c.path), c.args) << c.templ;
}

// ---- wallpaper -----------------------------------------------------------------------------

QList<QStringList> commandsFor(const QString& desktop, bool tiled, const QStringList& installed,
                               const QStringList& xfceProps = {},
                               const QString& path = QStringLiteral("/home/u/Mofu.bmp")) {
    // wallpaperCommands takes the desktop name, picture path and tiled flag, plus two callables:
    // one says whether a program is installed, and the other lists the existing Xfce desktop
    // properties. The helper answers both from the lists given, so no expectation depends on what
    // the machine has installed.
    return wallpaperCommands(
        desktop, path, tiled, [&](const QString& p) { return installed.contains(p); },
        [&] { return xfceProps; });
}

TEST(Wallpaper, GsettingsDesktops) {
    // Both gsettings and feh are installed, so these cases show that the desktop's own tool is
    // preferred over feh.
    const QStringList tools{"gsettings", "feh"};
    // GNOME writes the same file URI to both the light and the dark picture keys, each value
    // quoted for GVariant, and sets the placement last. "centered" is the untiled option and
    // "wallpaper" the tiled one.
    const QList<QStringList> gnomeCentred{
        {"gsettings", "set", "org.gnome.desktop.background", "picture-uri",
         "'file:///home/u/Mofu.bmp'"},
        {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark",
         "'file:///home/u/Mofu.bmp'"},
        {"gsettings", "set", "org.gnome.desktop.background", "picture-options", "'centered'"},
    };
    // The match ignores letter case, accepts GNOME as any colon-separated part of the name, and
    // also takes Unity as GNOME.
    for (const char* desktop :
         {"GNOME", "ubuntu:GNOME", "Unity", "Budgie:GNOME", "GNOME-Flashback:GNOME", "gnome"})
        EXPECT_EQ(commandsFor(desktop, false, tools), gnomeCentred) << desktop;

    EXPECT_EQ(commandsFor("GNOME", true, tools).last(),
              (QStringList{"gsettings", "set", "org.gnome.desktop.background", "picture-options",
                           "'wallpaper'"}));
    // Cinnamon uses its own schema and sets a single picture key with no dark variant. MATE,
    // below, takes the plain path under picture-filename instead of a URI.
    EXPECT_EQ(commandsFor("X-Cinnamon", true, tools),
              (QList<QStringList>{{"gsettings", "set", "org.cinnamon.desktop.background",
                                   "picture-uri", "'file:///home/u/Mofu.bmp'"},
                                  {"gsettings", "set", "org.cinnamon.desktop.background",
                                   "picture-options", "'wallpaper'"}}));
    EXPECT_EQ(
        commandsFor("MATE", false, tools),
        (QList<QStringList>{
            {"gsettings", "set", "org.mate.background", "picture-filename", "'/home/u/Mofu.bmp'"},
            {"gsettings", "set", "org.mate.background", "picture-options", "'centered'"}}));
}

TEST(Wallpaper, PathsAreQuotedAndEncodedNotInterpreted) {
    const QString path = QStringLiteral("/home/u/it's a \\ pic.bmp");
    const auto gnome = commandsFor("GNOME", false, {"gsettings"}, {}, path);
    ASSERT_FALSE(gnome.isEmpty());
    // A URI: the blank and backslash are percent-encoded, the quote escaped for GVariant.
    EXPECT_EQ(gnome.first().last(), QStringLiteral("'file:///home/u/it\\'s%20a%20%5C%20pic.bmp'"));
    // For MATE the value is not a URI, so only GVariant escaping applies: the quote gets a
    // backslash, the backslash is doubled and the blanks stay.
    const auto mate = commandsFor("MATE", false, {"gsettings"}, {}, path);
    EXPECT_EQ(mate.first().last(), QStringLiteral("'/home/u/it\\'s a \\\\ pic.bmp'"));
    // feh receives the path untouched as its own argument, since each command is a list of
    // arguments rather than a line for a shell.
    const auto feh = commandsFor("", false, {"feh"}, {}, path);
    EXPECT_EQ(feh, (QList<QStringList>{{"feh", "--bg-center", path}}));
}

TEST(Wallpaper, XfceSetsEveryBackdrop) {
    // Only keys ending in last-image name a backdrop. The existing color-style and image-style
    // keys of HDMI-1 add no commands of their own, and /desktop-icons/style is ignored.
    const QStringList props{
        "/backdrop/screen0/monitorHDMI-1/workspace0/color-style",
        "/backdrop/screen0/monitorHDMI-1/workspace0/image-style",
        "/backdrop/screen0/monitorHDMI-1/workspace0/last-image",
        "/backdrop/screen0/monitoreDP-1/workspace0/last-image",
        "/desktop-icons/style",
    };
    const auto commands = commandsFor("XFCE", true, {"xfconf-query"}, props);
    const QString head = QStringLiteral("xfconf-query -c xfce4-desktop -p ");
    // Joining with blanks only makes the comparison readable; the real commands keep each word as
    // a separate argument.
    QStringList joined;
    for (const QStringList& c : commands)
        joined.append(c.join(u' '));
    // For each backdrop, in listing order, the image is set first and then the style, both with -n
    // so that a missing property is created. Tiled maps to style 2; centred, below, maps to 1.
    EXPECT_EQ(joined,
              (QStringList{
                  head + "/backdrop/screen0/monitorHDMI-1/workspace0/last-image -n -t string -s "
                         "/home/u/Mofu.bmp",
                  head + "/backdrop/screen0/monitorHDMI-1/workspace0/image-style -n -t int -s 2",
                  head + "/backdrop/screen0/monitoreDP-1/workspace0/last-image -n -t string -s "
                         "/home/u/Mofu.bmp",
                  head + "/backdrop/screen0/monitoreDP-1/workspace0/image-style -n -t int -s 2",
              }));

    // A desktop that has never had a backdrop gets the first monitor's, centred.
    const auto fresh = commandsFor("XFCE", false, {"xfconf-query"}, {});
    // The property path is the fifth word, after "xfconf-query -c xfce4-desktop -p".
    ASSERT_EQ(fresh.size(), 2);
    EXPECT_EQ(fresh.at(0).at(4),
              QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image"));
    EXPECT_EQ(fresh.at(1).last(), QStringLiteral("1"));
}

TEST(Wallpaper, PlasmaScriptThroughTheFirstDbusTool) {
    // With both D-Bus tools installed, qdbus is used, and Plasma gets a single command whose fifth
    // argument is the whole script.
    const auto viaQdbus = commandsFor("KDE", false, {"qdbus", "dbus-send"});
    ASSERT_EQ(viaQdbus.size(), 1);
    const QStringList& c = viaQdbus.first();
    ASSERT_EQ(c.size(), 5);
    EXPECT_EQ(c.mid(0, 4), (QStringList{"qdbus", "org.kde.plasmashell", "/PlasmaShell",
                                        "org.kde.PlasmaShell.evaluateScript"}));
    EXPECT_TRUE(c.at(4).contains("writeConfig(\"Image\", \"file:///home/u/Mofu.bmp\")"));
    // The script writes fill mode 6 for a centred picture and 3 for a tiled one.
    EXPECT_TRUE(c.at(4).contains("writeConfig(\"FillMode\", 6)"));

    const auto tiled = commandsFor("KDE", true, {"dbus-send"});
    ASSERT_EQ(tiled.size(), 1);
    EXPECT_EQ(tiled.first().first(), QStringLiteral("dbus-send"));
    // With dbus-send the script travels as the last argument, behind the "string:" type prefix.
    EXPECT_TRUE(tiled.first().last().startsWith("string:"));
    EXPECT_TRUE(tiled.first().last().contains("writeConfig(\"FillMode\", 3)"));

    // A quote in the path cannot end the script's string.
    const auto odd = commandsFor("KDE", false, {"qdbus"}, {}, "/tmp/a\"b.bmp");
    // Within the URI the double quote is percent-encoded as %22.
    EXPECT_TRUE(odd.first().last().contains("\"file:///tmp/a%22b.bmp\""));
}

// An unknown or empty desktop uses feh even when gsettings is installed. A known desktop whose
// tool is missing also falls back to feh. With nothing installed the list is empty.
TEST(Wallpaper, FallsBackToFehOrNothing) {
    const struct {
        const char* desktop;
        QStringList installed;
        QList<QStringList> commands;
    } cases[] = {
        {"", {"feh", "gsettings"}, {{"feh", "--bg-center", "/home/u/Mofu.bmp"}}},
        {"i3", {"feh"}, {{"feh", "--bg-center", "/home/u/Mofu.bmp"}}},
        {"GNOME", {"feh"}, {{"feh", "--bg-center", "/home/u/Mofu.bmp"}}},
        {"XFCE", {"feh"}, {{"feh", "--bg-center", "/home/u/Mofu.bmp"}}},
        {"KDE", {"feh"}, {{"feh", "--bg-center", "/home/u/Mofu.bmp"}}},
        {"i3", {}, {}},
        {"GNOME", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandsFor(c.desktop, false, c.installed), c.commands) << c.desktop;
    // Tiling changes feh's option from --bg-center to --bg-tile.
    EXPECT_EQ(commandsFor("", true, {"feh"}),
              (QList<QStringList>{{"feh", "--bg-tile", "/home/u/Mofu.bmp"}}));
}

TEST(Wallpaper, XfcePropertiesAreListedOnlyOnXfce) {
    // The counter records whether the property callable ran; on GNOME it must stay at zero, so
    // only the XFCE branch lists properties.
    int asked = 0;
    wallpaperCommands(
        "GNOME", "/p.bmp", false, [](const QString&) { return true; },
        [&] {
            ++asked;
            return QStringList{};
        });
    EXPECT_EQ(asked, 0);
}

// ---- desktop entries and icons -------------------------------------------------------------

void writeFile(const QString& path, const QByteArray& content) {
    // Parent folders are made first, since the nested theme and application folders do not exist
    // yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An ASSERT in this void helper returns only from the helper, so the calling test goes on
    // after a failed write.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

TEST(DesktopEntries, ParseAndExecProgram) {
    // The text has a comment line before the group, a localised Icon key, and a second group that
    // repeats Icon and Exec and sets Hidden. The expectations show that only [Desktop Entry] keys
    // are kept and that the localised key does not replace the plain one.
    const auto entry = parseDesktopEntry(
        "# comment\n[Desktop Entry]\nName=Paint\nExec=\"/opt/my paint/paint\" %U\n"
        "Icon=paint\nIcon[ja]=paint-ja\nTryExec=paint\n[Desktop Action new]\nIcon=other\n"
        "Exec=other\nHidden=true\n");
    ASSERT_TRUE(entry.has_value());
    // Exec is kept raw, with its quotes and field code; execProgram below extracts the program.
    EXPECT_EQ(entry->exec, QStringLiteral("\"/opt/my paint/paint\" %U"));
    EXPECT_EQ(entry->icon, QStringLiteral("paint"));
    EXPECT_EQ(entry->tryExec, QStringLiteral("paint"));
    EXPECT_FALSE(entry->hidden);
    // A text without a [Desktop Entry] group gives no entry at all, not an empty one.
    EXPECT_FALSE(parseDesktopEntry("[Something Else]\nExec=x\n").has_value());

    // execProgram returns the first word with its quotes removed. It skips env, whether given by
    // bare name or full path, and the VAR=value words after it. An empty Exec gives an empty
    // program.
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"gimp-2.10 %U", "gimp-2.10"},
        {"\"/opt/my paint/paint\" --new %f", "/opt/my paint/paint"},
        {"env LANG=C GDK_BACKEND=x11 pinta %F", "pinta"},
        {"/usr/bin/env A=1 /usr/bin/mtpaint", "/usr/bin/mtpaint"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(execProgram(QString::fromUtf8(c.exec)), QString::fromUtf8(c.program)) << c.exec;
}

TEST(DesktopEntries, IconOfTheEntryThatStartsTheProgram) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    const QString user = root + "/user/applications";
    const QString system = root + "/system/applications";
    // A real program file, and a link to it under another name.
    const QString bin = root + "/bin";
    // The file's content does not matter; it must exist as the link's target.
    writeFile(bin + "/paint-1.2", "#!/bin/sh\n");
    ASSERT_TRUE(QFile::link(bin + "/paint-1.2", bin + "/paint"));

    writeFile(system + "/paint.desktop",
              "[Desktop Entry]\nType=Application\nExec=paint-1.2 %U\nIcon=paint-system\n");
    writeFile(system + "/viewer.desktop", "[Desktop Entry]\nExec=\"" +
                                              (root + "/opt/my viewer/viewer").toUtf8() +
                                              "\" %f\nIcon=/abs/viewer.png\n");
    writeFile(system + "/gone.desktop", "[Desktop Entry]\nExec=gone\nIcon=gone\nHidden=true\n");
    writeFile(system + "/kde/editor.desktop",
              "[Desktop Entry]\nExec=env A=1 editor --new\nIcon=editor\n");
    // Exec starts launch-helper, yet /usr/bin/tool finds this entry through TryExec.
    writeFile(system + "/tryexec.desktop",
              "[Desktop Entry]\nExec=launch-helper tool\nTryExec=tool\nIcon=tool-icon\n");
    // The user's copy of an entry hides the system one with the same id.
    writeFile(user + "/tweaked.desktop", "[Desktop Entry]\nExec=tweak\nIcon=tweak-user\n");
    writeFile(system + "/tweaked.desktop", "[Desktop Entry]\nExec=tweak\nIcon=tweak-system\n");
    writeFile(system + "/shadowed.desktop", "[Desktop Entry]\nExec=shadow\nIcon=shadow-system\n");
    // This user copy starts another program but still hides the system entry with the same id, so
    // no icon is found for shadow.
    writeFile(user + "/shadowed.desktop", "[Desktop Entry]\nExec=other-program\nIcon=x\n");

    // The folders are given in priority order, user first; the missing one must simply be skipped.
    const QStringList dirs{user, system, root + "/missing"};
    // A bare name in Exec matches a program of that name in any folder, as /usr/bin/paint-1.2
    // shows.
    const struct {
        QString program;
        const char* icon;
    } cases[] = {
        {bin + "/paint-1.2", "paint-system"},
        {bin + "/paint", "paint-system"},  // through the link's target name
        {"/usr/bin/paint-1.2", "paint-system"},
        {root + "/opt/my viewer/viewer", "/abs/viewer.png"},
        {root + "/elsewhere/viewer", ""},  // a full path in Exec must be that file
        {"/usr/bin/gone", ""},
        {"/usr/bin/editor", "editor"},
        {"/usr/bin/tool", "tool-icon"},
        {"/usr/bin/tweak", "tweak-user"},
        {"/usr/bin/shadow", ""},
        {"/usr/bin/nothing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iconNameForProgram(c.program, dirs), QString::fromUtf8(c.icon))
            << c.program.toStdString();
}

TEST(DesktopEntries, IconFilesPreferTheSizeNearest32) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString theme = tmp.path() + "/hicolor";
    const QString pixmaps = tmp.path() + "/pixmaps";
    // app exists at 16, 48 and 256. Both 16 and 48 are 16 away from 32, and the expectation picks
    // 48, so a tie goes to the larger size.
    writeFile(theme + "/16x16/apps/app.png", "x");
    writeFile(theme + "/256x256/apps/app.png", "x");
    writeFile(theme + "/48x48/apps/app.png", "x");
    // vec exists as a scalable SVG and as a 22×22 PNG; the SVG wins, although 22 is only 10 away
    // from 32.
    writeFile(theme + "/scalable/apps/vec.svg", "x");
    writeFile(theme + "/22x22/apps/vec.png", "x");
    writeFile(theme + "/16x16/apps/small.png", "x");
    // old is found among the pixmaps even though the name is given without its .xpm extension.
    writeFile(pixmaps + "/old.xpm", "x");
    writeFile(tmp.path() + "/abs.png", "x");

    // A name may carry its extension or be an absolute path. An absolute path is returned only if
    // the file exists, and an unknown or empty name gives an empty string.
    const struct {
        QString name;
        QString file;
    } cases[] = {
        {"app", theme + "/48x48/apps/app.png"},
        {"app.png", theme + "/48x48/apps/app.png"},
        {"vec", theme + "/scalable/apps/vec.svg"},
        {"small", theme + "/16x16/apps/small.png"},
        {"old", pixmaps + "/old.xpm"},
        {tmp.path() + "/abs.png", tmp.path() + "/abs.png"},
        {tmp.path() + "/missing.png", ""},
        {"none", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findIconFile(c.name, {theme}, {pixmaps}), c.file) << c.name.toStdString();
}

TEST(DesktopIcons, DrawnAt32OnTheBackground) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            icon.setPixel(x, y, qRgb(255, 0, 0));
    const QRgb face = qRgb(0xC0, 0xC0, 0xC0);
    // iconOnBackground scales the 16×16 icon to 32×32 and lays it over the opaque face colour, so
    // the result has no alpha channel.
    const QImage out = iconOnBackground(icon, face);
    ASSERT_EQ(out.size(), QSize(32, 32));
    EXPECT_FALSE(out.hasAlphaChannel());
    // After doubling, red columns 0 to 7 cover 0 to 15, so x=2 is red and x=29 lies in the former
    // transparent half.
    EXPECT_EQ(out.pixel(2, 16), qRgb(255, 0, 0));  // the icon's left half, scaled up
    EXPECT_EQ(out.pixel(29, 16), face);            // its transparent half shows the face
}

// ---- random source, help page --------------------------------------------------------------

TEST(DesktopRandom, StaysInTheUnitInterval) {
    // The all-zero input maps to 0 and the all-ones input stays below 1, so the mapping covers [0,
    // 1).
    EXPECT_EQ(unitIntervalFromBits(0), 0.0);
    EXPECT_LT(unitIntervalFromBits(std::numeric_limits<std::uint64_t>::max()), 1.0);

    DesktopRandom random;
    QSet<int> tenths;
    for (int i = 0; i < 100000; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        // int(r * 10) puts each draw into one of ten buckets, 0 to 9.
        tenths.insert(int(r * 10));
    }
    EXPECT_EQ(tenths.size(), 10);  // every tenth of the interval is reached
}

TEST(DesktopHelp, PageIsWrittenAndReplaced) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.path() + "/help";
    // writeHelpPage creates the folder it is given and returns the path of the page inside it.
    const QString file = writeHelpPage(folder);
    ASSERT_EQ(file, folder + "/index.html");
    QFile page(file);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    // The page must hold the anchor for context 29, the id that the viewer test below opens.
    EXPECT_TRUE(html.contains("id=\"context-29\""));
    page.close();
    // A second copy replaces the first, whatever mode the first was left with.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    EXPECT_EQ(writeHelpPage(folder), file);
}

TEST(DesktopHelp, ABrowserThatCannotShowThePageIsReported) {
    int argc = 1;
    char name[] = "services_test";
    char* argv[] = {name, nullptr};
    // processEvents needs a QCoreApplication to deliver the viewer's result. Qt allows one
    // instance, so one is made only if none exists, and it stays for the rest of the run.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray oldPath = qgetenv("PATH");
    // Anything written under the cache location lands in the temporary folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp.path() + "/cache"));
    QDir().mkpath(tmp.path() + "/bin");
    // opener writes a fake xdg-open into the folder that becomes PATH. Truncate replaces the
    // earlier script, and the owner execute permission lets it run.
    auto opener = [&](const char* script) {
        QFile file(tmp.path() + "/bin/xdg-open");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    // What open() reported, once its opener has ended.
    auto openAndWait = [] {
        std::optional<QString> failed;
        // open reports a failure by calling the callable with the page path; on success the
        // callable is never called, so failed stays empty.
        DesktopHelpViewer().open(29, [&failed](const QString& page) { failed = page; });
        // An opener that succeeded reports nothing: three seconds are waited for at most.
        QDeadlineTimer deadline(3000);
        // Events are processed in 50 ms slices until a failure arrives or the deadline passes, so
        // the success case always takes the full three seconds.
        while (!failed && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return failed;
    };

    // With PATH holding only the empty bin folder, no opener can be started, yet the report still
    // names a page that was written.
    qputenv("PATH", QFile::encodeName(tmp.path() + "/bin"));  // no xdg-open at all
    std::optional<QString> failed = openAndWait();
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->endsWith("/help/index.html")) << failed->toStdString();
    EXPECT_TRUE(QFile::exists(*failed));

    // An opener that runs but exits with status 3 also counts as a failure.
    opener("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    failed = openAndWait();
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(QFile::exists(*failed));

    opener("#!/bin/sh\nexit 0\n");
    EXPECT_FALSE(openAndWait().has_value());
    // Restoring PATH and XDG_CACHE_HOME keeps later tests from seeing the fake environment.
    qputenv("PATH", oldPath);
    qunsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace mofu
