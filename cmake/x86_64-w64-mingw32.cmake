# Cross build for 64-bit Windows with Debian's MinGW-w64 toolchain (the posix thread model,
# which std::thread and std::jthread need). Executables link the C and C++ runtimes
# statically, so each one runs with the system DLLs alone; the test programs run under Wine
# through the project's wrapper, which ctest and GoogleTest discovery put in front of them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SRLATCH_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SRLATCH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SRLATCH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SRLATCH_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SRLATCH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each function and datum in a section of its own, so that the linker drops what nothing uses.
# (Not link-time optimisation: GCC 12's MinGW build fails on it at random, in lto1.)
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
# Linked by LLVM's lld, not GNU ld: GNU ld's script keeps every unwind-table section, and with
# it every function of every object it takes, used or not (36 KB of this program). lld ties a
# function's unwind tables to the function and drops them together. mingw-use-lld.gcc, read
# by GCC's driver, names lld as its linker: -fuse-ld=lld does not reach it past Debian's
# --with-ld. lld takes no GCC plugin. The main thread's stack stays at the 2 MiB that GNU ld
# gives (lld's own is 1 MiB).
# lld writes the link time into the PE header unless told not to: without it the same source
# links to the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections -Wl,--stack,2097152")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
       " -fno-use-linker-plugin -specs=${CMAKE_CURRENT_LIST_DIR}/mingw-use-lld.gcc")

# One Wine prefix and X server per build folder, kept in <build>/wine.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/../tests/wine/wine-run;--state;${CMAKE_BINARY_DIR}/wine")
