#include "app_fixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include "platform/profile.h"
#include "settings/settings.h"
#include "speech/speech_view.h"
#include "window/form1.h"

namespace mofu {

AppFixture::AppFixture()
    : oldHome_(qgetenv("HOME")),
      oldDataHome_(qgetenv("XDG_DATA_HOME")),
      appFolder_(QDir(dir_.path()).canonicalPath() + "/") {
    services.clock->setNow(QDateTime(QDate(2026, 12, 12), QTime(8, 30)));
    QDir(home_.path()).mkpath(".local/share");
    qputenv("HOME", QFile::encodeName(home_.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + "/.local/share"));
}

AppFixture::~AppFixture() {
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("HOME", oldHome_);
    restore("XDG_DATA_HOME", oldDataHome_);
}

QString AppFixture::makeFolder(const QString& name) const {
    QDir(appFolder_).mkpath(name);
    return appFolder_ + name + "/";
}

void AppFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(appFolder_ + name);
    if (!file.open(QIODevice::WriteOnly))
        QTest::qFail("cannot write a fixture file", __FILE__, __LINE__);
    file.write(bytes);
}

void AppFixture::writeDefaultSettings() const {
    const ScreenTwips screen{1024 * 15, 768 * 15};
    const SettingsValues defaults =
        loadSettings(ProfileReader(), screen, [](const QString&) { return false; }, {});
    saveSettingsFile(appFolder_ + "Mofu.ini", liveSettingsFrom(defaults));
}

App& AppFixture::start(const QString& commandLine) {
    if (!QFile::exists(appFolder_ + "Mofu.ini")) {
        services.dialogs->expectMessage("ようこそ", MsgResult::Ok);
        services.dialogs->expectMessage("注意", MsgResult::Ok);
    }
    app_ = std::make_unique<App>(services.services(), appFolder_, commandLine);
    app_->start();
    return *app_;
}

Form1& AppFixture::form() {
    return app_->form1();
}

void AppFixture::finishTyping() {
    SpeechView& speech = app_->speech();
    for (int guard = 0; guard < 10000 && speech.engine().typing(); ++guard) {
        if (speech.engine().pausing())
            services.clock->setMonotonicMs(speech.engine().pauseEndsAt());
        speech.typingTick();
    }
}

QString AppFixture::spoken() const {
    return app_->speech().engine().speechText();
}

}  // namespace mofu
