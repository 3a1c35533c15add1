#pragma once
// Moved to window/pattern.h; kept so that code including it from here still builds.
#include "window/pattern.h"
