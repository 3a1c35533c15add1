#pragma once
// Moved to window/context.h; kept so that code including it from here still builds.
#include "window/context.h"
