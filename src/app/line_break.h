#pragma once
// Moved to window/line_break.h; kept so that code including it from here still builds.
#include "window/line_break.h"
