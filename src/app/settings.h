#pragma once
// Moved to settings/settings.h; kept so that code including it from here still builds.
#include "settings/settings.h"
