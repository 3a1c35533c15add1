#pragma once
// Moved to window/form1.h; this name stays so that code written against the old place still builds.
#include "window/form1.h"
