#pragma once
// Moved to window/file_list.h; kept so that code including it from here still builds.
#include "window/file_list.h"
