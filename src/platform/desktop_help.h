#pragma once
// The help page: compiled into the program, copied out to a cache folder and shown in the
// desktop's browser (through xdg-open, whose complaints stay out of the terminal).

#include "platform/services.h"

namespace mofu {

// Where the compiled-in help page lives.
inline constexpr const char* kHelpResource = ":/packaging/help/index.html";

// Writes the help page to `folder` (created when missing) as index.html, replacing an older
// copy, and returns the file's path; "" when it cannot be written.
QString writeHelpPage(const QString& folder);

class DesktopHelpViewer : public HelpViewer {
public:
    void open(int context, Failed failed) override;
};

}  // namespace mofu
