#pragma once
// Moved to window/fatal_error.h; kept so that code including it from here still builds.
#include "window/fatal_error.h"
