// Forced in front of every source of the window-system-free part of the platform layer: a Qt
// or Windows header reached from one of them stops the build where it names one of these.
#pragma once

#pragma GCC poison QObject QWidget QString HWND HINSTANCE LRESULT
