#pragma once
// The wall clock, the monotonic clock and the random source of the real program.

#include <cstdint>
#include <random>

#include "platform/services.h"

namespace mofu {

class DesktopClock : public Clock {
public:
    QDateTime now() const override;
    qint64 monotonicMs() const override;
};

// A uniform double in [0, 1) from 64 random bits: the top 53 bits scaled by 2^-53, so the
// result can never round up to 1 (std::generate_canonical may return 1 on some libraries).
double unitIntervalFromBits(std::uint64_t bits);

class DesktopRandom : public Random {
public:
    DesktopRandom();
    double next() override;

private:
    std::mt19937_64 engine_;
};

}  // namespace mofu
