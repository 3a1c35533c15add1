#pragma once
// Sound-theme events through libcanberra.

#include "platform/services.h"

struct ca_context;

namespace mofu {

class DesktopSounds : public Sounds {
public:
    DesktopSounds() = default;
    ~DesktopSounds() override;
    DesktopSounds(const DesktopSounds&) = delete;
    DesktopSounds& operator=(const DesktopSounds&) = delete;

    void play(const QString& eventId) override;

private:
    ca_context* context_ = nullptr;
    bool unavailable_ = false;  // creating the context failed once: stay silent from then on
};

}  // namespace mofu
