#pragma once
// Work for the first window that needs no user-interface thread, done on the other core while
// the program loads its libraries and builds its windows: fontconfig reads its configuration,
// and the pictures of Qt's own that the first window shows are decoded.

#include <QImage>
#include <QString>

#include <optional>

namespace mofu::warm_up {

// Starts the work; called once, first thing in main().
void start();

// The picture at the resource `path` (a PNG of Qt's own) as the warm-up decoded it, after
// waiting for it; nothing when the warm-up did not run, has been finished, or has no such file.
std::optional<QImage> picture(const QString& path);

// Waits for the work and drops the pictures not asked for; once the first window is built.
void finish();

}  // namespace mofu::warm_up
