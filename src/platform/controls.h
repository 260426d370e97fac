// The control classes of the window system this program is built for.
#pragma once

#ifdef _WIN32
#include "platform/win32/controls.h"
#else
#include "platform/qt/controls.h"
#endif
