#pragma once
// The services through which the program reaches the desktop. The program never calls the
// operating system around them, so every message box, random choice, sound and process start
// can be scripted and recorded in a test. Files are not a service: they are always real.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace mofu {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message box. `systemModal` keeps it above every window of the program.
    virtual MsgResult messageBox(QWidget* parent, const QString& title, const QString& text,
                                 MsgIcon icon, MsgButtons buttons, bool systemModal = false) = 0;
    // A one-line input box; returns "" when the user cancels.
    virtual QString inputBox(QWidget* parent, const QString& title, const QString& prompt,
                             const QString& initial) = 0;
    // The open-file dialog; returns "" when the user cancels.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& initialFile,
                             const QString& filter) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Local wall-clock time: only for what the user reads (greetings, time, date, alarm).
    virtual QDateTime now() const = 0;
    // Milliseconds of a monotonic clock: for every wait and timer.
    virtual qint64 monotonicMs() const = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // A uniform real number r with 0 <= r < 1.
    virtual double next() = 0;
};

class Sounds {
public:
    virtual ~Sounds() = default;
    // Plays a freedesktop sound-theme event asynchronously; silently nothing when unavailable.
    virtual void play(const QString& eventId) = 0;
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts `program` with `arguments` (no shell) and does not wait for it.
    // Returns 0 on success, 53 when the program does not exist, 5 when it cannot be started.
    virtual int start(const QString& program, const QStringList& arguments) = 0;
};

class Wallpaper {
public:
    virtual ~Wallpaper() = default;
    // Makes `imagePath` the desktop background, centred or tiled. The outcome is not reported.
    virtual void set(const QString& imagePath, bool tiled) = 0;
};

// Drive types, numbered as the classic drive-type query numbers them.
enum DriveType {
    DriveUnknown = 0,
    DriveNoRoot = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
    DriveRamDisk = 6,
};

struct Volume {
    QString rootPath;  // mount point, ending in "/"
    QString name;      // what the drive list shows
    int type = DriveUnknown;
};

class Volumes {
public:
    virtual ~Volumes() = default;
    // The mounted volumes worth showing; "/" is always among them.
    virtual QList<Volume> list() const = 0;
    // The mount point ("/"-terminated) of the volume that holds `path`; "" when none does.
    virtual QString rootOf(const QString& path) const = 0;
    // The drive type of the volume holding `path` (DriveNoRoot when there is none).
    virtual int driveType(const QString& path) const = 0;
    // Whether the volume at `rootPath` can be read now.
    virtual bool isReady(const QString& rootPath) const = 0;
};

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // Where the help page could not be shown.
    using Failed = std::function<void(const QString& page)>;
    // Opens the program's help page at the topic `context`. When no browser shows it, `failed`
    // is called (now or later) with the page's path, or "" when not even the page could be
    // written.
    virtual void open(int context, Failed failed) = 0;
};

class Icons {
public:
    virtual ~Icons() = default;
    // The application's icon drawn at 32 x 32 on `background`; a null image when it has none.
    virtual QImage iconFor(const QString& programPath, QRgb background) = 0;
};

class Process {
public:
    virtual ~Process() = default;
    // Ends the process at once with `status`; nothing is saved.
    virtual void exit(int status) = 0;
};

// Everything the program needs from the desktop, handed to mofu::App.
struct Services {
    std::shared_ptr<Dialogs> dialogs;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Random> random;
    std::shared_ptr<Sounds> sounds;
    std::shared_ptr<Launcher> launcher;
    std::shared_ptr<Wallpaper> wallpaper;
    std::shared_ptr<Volumes> volumes;
    std::shared_ptr<HelpViewer> help;
    std::shared_ptr<Icons> icons;
    std::shared_ptr<Process> process;
};

// The real desktop services of this machine.
Services makeDesktopServices();

}  // namespace mofu
