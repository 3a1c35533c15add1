#pragma once
// What every feature of the main window is given: its controls, the shared state, the
// services, and the small named functions through which the features call one another.

#include <QString>
#include <functional>
#include <optional>

namespace mofu {

class Form1;
struct MainControls;
struct MainState;
struct Services;

struct MainContext {
    MainContext(Form1& f, MainControls& controls, MainState& state, const Services& svc,
                QString folder)
        : form(f), c(controls), s(state), services(svc), appFolder(std::move(folder)) {}

    Form1& form;
    MainControls& c;
    MainState& s;
    const Services& services;
    QString appFolder;  // ending in "/"

    // The mascot says a speech text.
    std::function<void(const QString&)> startS;
    // The unexpected-error box for procedure n; ends the program.
    std::function<void(int n, int error, std::optional<int> questionCode)> fail;

    // Cross-feature calls, wired by the application.
    std::function<void()> reLoad;  // re-read the file list
    std::function<void(const QString& name, qint64 selectionTotal)> loadPicture;
    std::function<void()> clearPicture;  // the list moved to another folder
    std::function<void()> showFullView;
    std::function<void()> noPictureMove;
    std::function<void(bool unlock)> allSS;
    std::function<bool()> pictureLoaded;
    // Makes sure the picture on show has its first `rows` rows decoded (INT_MAX: all of them);
    // false when there is no picture (or it turned out broken meanwhile, and was reported).
    std::function<bool(int rows)> pictureRows;
    std::function<int()> allSize;  // the size-summing mode, 0 or 1
};

}  // namespace mofu
