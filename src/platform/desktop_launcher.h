#pragma once
// Starting the launcher's applications: a program and an argument list, never a shell.

#include "platform/services.h"

namespace mofu {

class DesktopLauncher : public Launcher {
public:
    int start(const QString& program, const QStringList& arguments) override;
};

}  // namespace mofu
