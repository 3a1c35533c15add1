#pragma once
// Moved to window/fonts.h; this name stays so that code written against the old place still builds.
#include "window/fonts.h"
