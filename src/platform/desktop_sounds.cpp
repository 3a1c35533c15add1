#include "platform/desktop_sounds.h"

#include <canberra.h>

namespace mofu {

DesktopSounds::~DesktopSounds() {
    if (context_) ca_context_destroy(context_);
}

void DesktopSounds::play(const QString& eventId) {
    if (eventId.isEmpty() || unavailable_) return;
    if (!context_) {
        // Created on first use, so a program that never plays a sound never opens the sound
        // server.
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            unavailable_ = true;
            return;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "mofu-viewer",
                                CA_PROP_APPLICATION_ID, "mofu-viewer", nullptr);
    }
    // ca_context_play returns at once and plays in the background; a missing event or sound
    // server is not reported, as the program expects.
    const QByteArray id = eventId.toUtf8();
    ca_context_play(context_, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
}

}  // namespace mofu
