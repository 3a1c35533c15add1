#include "window/warm_up.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace mofu::warm_up {

namespace {

struct State {
    std::mutex mutex;
    std::thread worker;

    // A program that ends before its first window is up (a fatal error) still waits for it.
    ~State() {
        if (worker.joinable()) worker.join();
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void start() {
    State& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.worker.joinable()) return;
    // The configuration fontconfig reads on first use is the bulk of setting up the fonts.
    s.worker = std::thread([] { FcInit(); });
}

void finish() {
    State& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.worker.joinable()) s.worker.join();
}

}  // namespace mofu::warm_up
