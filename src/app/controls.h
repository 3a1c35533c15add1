#pragma once
// Moved to window/controls.h; kept so that code including it from here still builds.
#include "window/controls.h"
