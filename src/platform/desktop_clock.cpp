#include "platform/desktop_clock.h"

#include <chrono>

namespace mofu {

QDateTime DesktopClock::now() const {
    return QDateTime::currentDateTime();
}

qint64 DesktopClock::monotonicMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double unitIntervalFromBits(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

namespace {

std::uint64_t clockSeed() {
    using namespace std::chrono;
    // Two clocks mixed, so two copies started in the same second still differ.
    const auto wall = static_cast<std::uint64_t>(
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
    const auto mono = static_cast<std::uint64_t>(
        duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
    return wall ^ (mono * 0x9E3779B97F4A7C15ull);
}

}  // namespace

DesktopRandom::DesktopRandom() : engine_(clockSeed()) {}

double DesktopRandom::next() {
    return unitIntervalFromBits(engine_());
}

}  // namespace mofu
