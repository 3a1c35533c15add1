#pragma once
// Test doubles for every desktop service. Each one records what the program asked of it and
// answers from what the test set up, so a UI test can script dialogs, fix the clock and the
// random draws, and check sounds, launches and wallpaper without touching the desktop.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "platform/services.h"

namespace mofu {

// Fails the running QtTest function with `message` (or warns, outside one).
void failRunningTest(const QString& message);

// ---- dialogs -------------------------------------------------------------------------------

struct DialogCall {
    enum class Kind { Message, Input, OpenFile };
    Kind kind = Kind::Message;
    QString title;
    QString text;     // the message, the input prompt, or the open-file dialog's start file
    QString initial;  // the input box's initial text
    QString filter;   // the open-file dialog's filter
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    bool systemModal = false;
};

// Answers dialogs from a script, in order. A dialog that comes when nothing is scripted, or that
// differs from the next scripted one (kind, or a title without the expected part), fails the
// running test naming the box's title and text, and is answered No / "" / Ok; the script entry
// stays for the dialog it was meant for.
class FakeDialogs : public Dialogs {
public:
    // The next message box has a title containing `titleSubstring` ("" matches any) and is
    // answered `answer` (Ok for an Ok box, Yes or No for a Yes/No box).
    void expectMessage(const QString& titleSubstring, MsgResult answer);
    // The next input box has a title containing `titleSubstring` and returns `answer` ("" is
    // what Cancel gives).
    void expectInput(const QString& titleSubstring, const QString& answer);
    // The next open-file dialog returns `answer` ("" is what Cancel gives).
    void expectOpenFile(const QString& answer);

    bool allConsumed() const { return script_.isEmpty(); }
    // The scripted dialogs that have not come yet, described for a failure message.
    QStringList pending() const;
    // Every dialog shown, in order, and the message boxes alone.
    const QList<DialogCall>& calls() const { return calls_; }
    QList<DialogCall> messages() const;
    // How many dialogs were unscripted or did not match the script.
    int failures() const { return failures_; }
    // Called while each dialog is "up", before it answers: lets a test act during a modal box.
    void setOnDialog(std::function<void(const DialogCall&)> hook) { onDialog_ = std::move(hook); }
    void clear();

    MsgResult messageBox(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                         MsgButtons buttons, bool systemModal = false) override;
    QString inputBox(QWidget* parent, const QString& title, const QString& prompt,
                     const QString& initial) override;
    QString openFile(QWidget* parent, const QString& title, const QString& initialFile,
                     const QString& filter) override;

private:
    struct Expectation {
        DialogCall::Kind kind;
        QString titleSubstring;
        MsgResult result = MsgResult::Ok;
        QString text;
    };
    // The matching script entry, taken off the script; nullopt (after failing the test) when
    // there is none.
    std::optional<Expectation> take(const DialogCall& call);

    QQueue<Expectation> script_;
    QList<DialogCall> calls_;
    int failures_ = 0;
    std::function<void(const DialogCall&)> onDialog_;
};

// ---- time and chance -----------------------------------------------------------------------

// A clock that moves only when told. advanceMs moves the wall clock and the monotonic clock
// together, as real time would; setNow moves the wall clock alone (a clock change).
class FakeClock : public Clock {
public:
    FakeClock();
    QDateTime now() const override { return now_; }
    qint64 monotonicMs() const override { return monotonic_; }

    void setNow(const QDateTime& now) { now_ = now; }
    void setMonotonicMs(qint64 ms) { monotonic_ = ms; }
    void advanceMs(qint64 ms);

private:
    QDateTime now_;
    qint64 monotonic_;
};

// Hands out queued values, then a default (0 unless set). A value outside [0, 1) fails the test.
class FakeRandom : public Random {
public:
    void push(double value);
    void push(std::initializer_list<double> values);
    void setDefault(double value);
    int drawn() const { return drawn_; }
    qsizetype remaining() const { return queue_.size(); }

    double next() override;

private:
    QQueue<double> queue_;
    double default_ = 0.0;
    int drawn_ = 0;
};

// ---- desktop -------------------------------------------------------------------------------

class FakeSounds : public Sounds {
public:
    void play(const QString& eventId) override { played_.append(eventId); }
    const QStringList& played() const { return played_; }
    void clear() { played_.clear(); }

private:
    QStringList played_;
};

struct LaunchCall {
    QString program;
    QStringList arguments;
};

// Records each start; answers 0 unless a result was set for all programs or for that one.
class FakeLauncher : public Launcher {
public:
    int start(const QString& program, const QStringList& arguments) override;
    void setResult(int result) { result_ = result; }
    void setResultFor(const QString& program, int result) { resultFor_.insert(program, result); }
    const QList<LaunchCall>& calls() const { return calls_; }

private:
    QList<LaunchCall> calls_;
    int result_ = 0;
    QHash<QString, int> resultFor_;
};

struct WallpaperCall {
    QString imagePath;
    bool tiled = false;
};

class FakeWallpaper : public Wallpaper {
public:
    void set(const QString& imagePath, bool tiled) override { calls_.append({imagePath, tiled}); }
    const QList<WallpaperCall>& calls() const { return calls_; }

private:
    QList<WallpaperCall> calls_;
};

// Volumes the test chooses. "/" is always there (a fixed, ready volume unless the test lists
// it otherwise); a path belongs to the listed root that is its longest prefix.
class FakeVolumes : public Volumes {
public:
    FakeVolumes();
    // Replaces the list; roots are given a trailing "/" when they lack one.
    void setVolumes(const QList<Volume>& volumes);
    void addVolume(const QString& rootPath, const QString& name, int type);
    void setType(const QString& rootPath, int type);
    void setReady(const QString& rootPath, bool ready);

    QList<Volume> list() const override;
    QString rootOf(const QString& path) const override;
    int driveType(const QString& path) const override;
    bool isReady(const QString& rootPath) const override;

private:
    QList<Volume> volumes_;
    QHash<QString, bool> ready_;
};

class FakeHelpViewer : public HelpViewer {
public:
    void open(int context, Failed failed) override {
        contexts_.append(context);
        if (!unavailablePage.isNull()) failed(unavailablePage);
    }
    // Set (even to "") to report that no browser could show the page.
    QString unavailablePage;
    const QList<int>& contexts() const { return contexts_; }

private:
    QList<int> contexts_;
};

// Icons by program path, drawn at 32 × 32 on the background as the real service draws them.
class FakeIcons : public Icons {
public:
    void setIcon(const QString& programPath, const QImage& icon) {
        icons_.insert(programPath, icon);
    }
    QImage iconFor(const QString& programPath, QRgb background) override;
    const QStringList& requests() const { return requests_; }

private:
    QHash<QString, QImage> icons_;
    QStringList requests_;
};

// Records the exit status and returns: the test process goes on.
class FakeProcess : public Process {
public:
    void exit(int status) override { statuses_.append(status); }
    const QList<int>& statuses() const { return statuses_; }
    bool exited() const { return !statuses_.isEmpty(); }

private:
    QList<int> statuses_;
};

// One of each double, and the bundle the program is started with.
struct TestServices {
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeRandom> random = std::make_shared<FakeRandom>();
    std::shared_ptr<FakeSounds> sounds = std::make_shared<FakeSounds>();
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<FakeWallpaper> wallpaper = std::make_shared<FakeWallpaper>();
    std::shared_ptr<FakeVolumes> volumes = std::make_shared<FakeVolumes>();
    std::shared_ptr<FakeHelpViewer> help = std::make_shared<FakeHelpViewer>();
    std::shared_ptr<FakeIcons> icons = std::make_shared<FakeIcons>();
    std::shared_ptr<FakeProcess> process = std::make_shared<FakeProcess>();

    Services services() const;
};

}  // namespace mofu
