#pragma once
// Work for the first window that needs no user-interface thread, done on the other core while
// the program loads its libraries and builds its windows: fontconfig reads its configuration.

namespace mofu::warm_up {

// Starts the work; called once, first thing in main().
void start();

// Waits for the work; once the first window is built.
void finish();

}  // namespace mofu::warm_up
