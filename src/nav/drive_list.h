#pragma once
// Moved to window/drive_list.h; kept so that code including it from here still builds.
#include "window/drive_list.h"
