#include "platform/desktop_sounds.h"

#include <canberra.h>

#include "platform/late_library.h"

namespace mofu {

namespace {

// libcanberra, opened with the first sound.
struct Canberra {
    decltype(&ca_context_create) create;
    decltype(&ca_context_change_props) changeProps;
    decltype(&ca_context_play) play;
    decltype(&ca_context_destroy) destroy;

    bool complete() const { return create && changeProps && play && destroy; }
};

const Canberra& canberra() {
    static const Canberra functions = [] {
        constexpr const char* kLibrary = "libcanberra.so.0";
        return Canberra{
            lateFunction<decltype(&ca_context_create)>(kLibrary, "ca_context_create"),
            lateFunction<decltype(&ca_context_change_props)>(kLibrary, "ca_context_change_props"),
            lateFunction<decltype(&ca_context_play)>(kLibrary, "ca_context_play"),
            lateFunction<decltype(&ca_context_destroy)>(kLibrary, "ca_context_destroy")};
    }();
    return functions;
}

}  // namespace

DesktopSounds::~DesktopSounds() {
    if (context_) canberra().destroy(context_);
}

void DesktopSounds::play(const QString& eventId) {
    if (eventId.isEmpty() || unavailable_) return;
    if (!context_) {
        // Created on first use, so a program that never plays a sound never loads the library
        // nor opens the sound server; without the library it stays silent.
        if (!canberra().complete() || canberra().create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            unavailable_ = true;
            return;
        }
        canberra().changeProps(context_, CA_PROP_APPLICATION_NAME, "mofu-viewer",
                               CA_PROP_APPLICATION_ID, "mofu-viewer", nullptr);
    }
    // ca_context_play returns at once and plays in the background; a missing event or sound
    // server is not reported, as the program expects.
    const QByteArray id = eventId.toUtf8();
    canberra().play(context_, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
}

}  // namespace mofu
