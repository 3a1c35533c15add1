#pragma once
// Moved to window/layout.h; kept so that code including it from here still builds.
#include "window/layout.h"
