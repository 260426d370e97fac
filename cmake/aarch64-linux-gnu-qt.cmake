# Cross build of the whole program for 64-bit ARM Linux (Raspberry Pi OS 64-bit, Debian arm64)
# against Debian's multiarch arm64 Qt, installed beside the build machine's own
# (scripts/install-deps --arm64). cmake/aarch64-linux-gnu.cmake is the lighter one that
# builds only the Qt-free core against the cross sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch keeps the arm64 libraries, headers and CMake packages under / in
# lib/aarch64-linux-gnu and include/aarch64-linux-gnu: search / with that architecture.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the arm64 .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})

# moc, uic and rcc run on the build machine: Qt takes them from the amd64 Qt there.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# The arm64 C library of multiarch lives under / as well.
set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-aarch64;-L;/")
