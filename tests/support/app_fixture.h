#pragma once
// Starts the whole program offscreen with test doubles, in a temporary program folder.

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "app/app.h"
#include "doubles.h"

namespace mofu {

class Form1;

class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    // The program's folder, ending in "/".
    QString appFolder() const { return appFolder_; }
    // A file in the program's folder, or a folder made in it.
    QString path(const QString& name) const { return appFolder_ + name; }
    QString makeFolder(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

    // Where the desktop's trash of this test's own home keeps deleted files.
    QString trashFiles() const { return home_.path() + "/.local/share/Trash/files/"; }

    // A complete settings file with every default, so the start asks and repairs nothing.
    void writeDefaultSettings() const;

    // Starts the program. Without a settings file the first-run boxes are answered.
    App& start(const QString& commandLine = QString());
    App& app() { return *app_; }
    Form1& form();

    template <typename T = QWidget>
    T* find(const QString& name) const {
        for (QWidget* window : app_->windows())
            if (T* found = window->findChild<T*>(name)) return found;
        return nullptr;
    }

    // Runs the typing timer until the text is typed, moving the clock past every pause.
    void finishTyping();
    // The text that the mascot is saying (or said last).
    QString spoken() const;

    TestServices services;

private:
    QTemporaryDir dir_;
    // A home of its own, so that deleted files go to a trash the test owns.
    QTemporaryDir home_;
    QByteArray oldHome_;
    QByteArray oldDataHome_;
    QString appFolder_;
    std::unique_ptr<App> app_;
};

}  // namespace mofu
