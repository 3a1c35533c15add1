#include "doubles.h"

#include <QColor>
#include <QPainter>
#include <QtTest/QTest>

#include <QDebug>

namespace mofu {

void failRunningTest(const QString& message) {
    if (QTest::currentTestFunction()) {
        QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
    } else {
        qWarning().noquote() << "test double:" << message;
    }
}

// ---- FakeDialogs ---------------------------------------------------------------------------

namespace {

QString kindName(DialogCall::Kind kind) {
    switch (kind) {
        case DialogCall::Kind::Message:
            return QStringLiteral("message box");
        case DialogCall::Kind::Input:
            return QStringLiteral("input box");
        case DialogCall::Kind::OpenFile:
            return QStringLiteral("open-file dialog");
    }
    return {};
}

QString describe(const DialogCall& call) {
    return QStringLiteral("%1 \"%2\": \"%3\"").arg(kindName(call.kind), call.title, call.text);
}

}  // namespace

void FakeDialogs::expectMessage(const QString& titleSubstring, MsgResult answer) {
    script_.enqueue({DialogCall::Kind::Message, titleSubstring, answer, {}});
}

void FakeDialogs::expectInput(const QString& titleSubstring, const QString& answer) {
    script_.enqueue({DialogCall::Kind::Input, titleSubstring, MsgResult::Ok, answer});
}

void FakeDialogs::expectOpenFile(const QString& answer) {
    script_.enqueue({DialogCall::Kind::OpenFile, {}, MsgResult::Ok, answer});
}

QStringList FakeDialogs::pending() const {
    QStringList out;
    for (const Expectation& e : script_)
        out.append(QStringLiteral("%1 titled like \"%2\"").arg(kindName(e.kind), e.titleSubstring));
    return out;
}

QList<DialogCall> FakeDialogs::messages() const {
    QList<DialogCall> out;
    for (const DialogCall& call : calls_)
        if (call.kind == DialogCall::Kind::Message) out.append(call);
    return out;
}

void FakeDialogs::clear() {
    script_.clear();
    calls_.clear();
    failures_ = 0;
}

std::optional<FakeDialogs::Expectation> FakeDialogs::take(const DialogCall& call) {
    calls_.append(call);
    if (onDialog_) onDialog_(call);
    if (script_.isEmpty()) {
        ++failures_;
        failRunningTest(QStringLiteral("unscripted %1").arg(describe(call)));
        return std::nullopt;
    }
    const Expectation& next = script_.head();
    if (next.kind != call.kind || !call.title.contains(next.titleSubstring)) {
        ++failures_;
        failRunningTest(QStringLiteral("expected a %1 titled like \"%2\", got the %3")
                            .arg(kindName(next.kind), next.titleSubstring, describe(call)));
        return std::nullopt;
    }
    return script_.dequeue();
}

MsgResult FakeDialogs::messageBox(QWidget*, const QString& title, const QString& text, MsgIcon icon,
                                  MsgButtons buttons, bool systemModal) {
    DialogCall call;
    call.kind = DialogCall::Kind::Message;
    call.title = title;
    call.text = text;
    call.icon = icon;
    call.buttons = buttons;
    call.systemModal = systemModal;
    const MsgResult fallback = buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    const auto expected = take(call);
    if (!expected) return fallback;
    const bool fits = buttons == MsgButtons::YesNo ? expected->result != MsgResult::Ok
                                                   : expected->result == MsgResult::Ok;
    if (!fits) {
        ++failures_;
        failRunningTest(
            QStringLiteral("the script answers a button the %1 does not have").arg(describe(call)));
        return fallback;
    }
    return expected->result;
}

QString FakeDialogs::inputBox(QWidget*, const QString& title, const QString& prompt,
                              const QString& initial) {
    DialogCall call;
    call.kind = DialogCall::Kind::Input;
    call.title = title;
    call.text = prompt;
    call.initial = initial;
    const auto expected = take(call);
    return expected ? expected->text : QString();
}

QString FakeDialogs::openFile(QWidget*, const QString& title, const QString& initialFile,
                              const QString& filter) {
    DialogCall call;
    call.kind = DialogCall::Kind::OpenFile;
    call.title = title;
    call.text = initialFile;
    call.filter = filter;
    const auto expected = take(call);
    return expected ? expected->text : QString();
}

// ---- FakeClock, FakeRandom -----------------------------------------------------------------

FakeClock::FakeClock()
    : now_(QDate(2024, 4, 1), QTime(12, 0, 0)),
      monotonic_(10'000'000)  // some uptime, so nothing relies on a clock starting at 0
{}

void FakeClock::advanceMs(qint64 ms) {
    monotonic_ += ms;
    now_ = now_.addMSecs(ms);
}

namespace {

bool inUnitInterval(double value) {
    return value >= 0.0 && value < 1.0;
}

}  // namespace

void FakeRandom::push(double value) {
    if (!inUnitInterval(value))
        failRunningTest(QStringLiteral("FakeRandom: %1 is not in [0, 1)").arg(value));
    queue_.enqueue(value);
}

void FakeRandom::push(std::initializer_list<double> values) {
    for (double value : values)
        push(value);
}

void FakeRandom::setDefault(double value) {
    if (!inUnitInterval(value))
        failRunningTest(QStringLiteral("FakeRandom: %1 is not in [0, 1)").arg(value));
    default_ = value;
}

double FakeRandom::next() {
    ++drawn_;
    return queue_.isEmpty() ? default_ : queue_.dequeue();
}

// ---- FakeLauncher --------------------------------------------------------------------------

int FakeLauncher::start(const QString& program, const QStringList& arguments) {
    calls_.append({program, arguments});
    return resultFor_.value(program, result_);
}

// ---- FakeVolumes ---------------------------------------------------------------------------

namespace {

QString withSlash(const QString& root) {
    return root.endsWith(u'/') ? root : root + u'/';
}

}  // namespace

FakeVolumes::FakeVolumes() {
    volumes_.append({QStringLiteral("/"), QStringLiteral("/"), DriveFixed});
}

void FakeVolumes::setVolumes(const QList<Volume>& volumes) {
    volumes_.clear();
    for (Volume v : volumes) {
        v.rootPath = withSlash(v.rootPath);
        volumes_.append(v);
    }
}

void FakeVolumes::addVolume(const QString& rootPath, const QString& name, int type) {
    volumes_.append({withSlash(rootPath), name, type});
}

void FakeVolumes::setType(const QString& rootPath, int type) {
    const QString root = withSlash(rootPath);
    for (Volume& v : volumes_)
        if (v.rootPath == root) v.type = type;
}

void FakeVolumes::setReady(const QString& rootPath, bool ready) {
    ready_.insert(withSlash(rootPath), ready);
}

QList<Volume> FakeVolumes::list() const {
    for (const Volume& v : volumes_)
        if (v.rootPath == QLatin1String("/")) return volumes_;
    QList<Volume> out{{QStringLiteral("/"), QStringLiteral("/"), DriveFixed}};
    out.append(volumes_);
    return out;
}

QString FakeVolumes::rootOf(const QString& path) const {
    if (!path.startsWith(u'/')) return {};
    const QString probe = withSlash(path);
    QString best = QStringLiteral("/");
    for (const Volume& v : volumes_)
        if (probe.startsWith(v.rootPath) && v.rootPath.size() > best.size()) best = v.rootPath;
    return best;
}

int FakeVolumes::driveType(const QString& path) const {
    const QString root = rootOf(path);
    if (root.isEmpty()) return DriveNoRoot;
    for (const Volume& v : list())
        if (v.rootPath == root) return v.type;
    return DriveNoRoot;
}

bool FakeVolumes::isReady(const QString& rootPath) const {
    return ready_.value(withSlash(rootPath), true);
}

// ---- FakeIcons -----------------------------------------------------------------------------

QImage FakeIcons::iconFor(const QString& programPath, QRgb background) {
    requests_.append(programPath);
    const auto it = icons_.constFind(programPath);
    if (it == icons_.constEnd() || it->isNull()) return {};
    QImage out(32, 32, QImage::Format_RGB32);
    out.fill(QColor::fromRgb(background));
    QPainter painter(&out);
    painter.drawImage(QRect(0, 0, 32, 32), *it);
    return out;
}

// ---- TestServices --------------------------------------------------------------------------

Services TestServices::services() const {
    Services s;
    s.dialogs = dialogs;
    s.clock = clock;
    s.random = random;
    s.sounds = sounds;
    s.launcher = launcher;
    s.wallpaper = wallpaper;
    s.volumes = volumes;
    s.help = help;
    s.icons = icons;
    s.process = process;
    return s;
}

}  // namespace mofu
