#pragma once
// Moved to window/folder_list.h; kept so that code including it from here still builds.
#include "window/folder_list.h"
