// The form class of the window system this program is built for.
#pragma once

#ifdef _WIN32
#include "platform/win32/forms.h"
#else
#include "platform/qt/forms.h"
#endif
