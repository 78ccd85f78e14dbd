# Cross-compiles for 32-bit Windows with MinGW-w64; programs run under Wine.
# The thread model is posix unless ALIASES_THREAD_MODEL says win32: the test
# programs need posix (GoogleTest's std::mutex comes with winpthreads), the
# shipped DLL is built with win32 so that it carries no winpthreads.
if(NOT ALIASES_THREAD_MODEL)
  set(ALIASES_THREAD_MODEL posix)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-${ALIASES_THREAD_MODEL})
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-${ALIASES_THREAD_MODEL})
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# The processor the code is made for, pinned to what this compiler gives by
# default today (i686, x87 floating point, no MMX or SSE), so that a newer
# toolchain with another default cannot shut out the older machines the
# plug-in runs on (Windows XP SP3 runs on processors without SSE2).
set(ALIASES_TARGET_PROCESSOR "-march=i686 -mtune=generic -mfpmath=387")
set(CMAKE_C_FLAGS_INIT ${ALIASES_TARGET_PROCESSOR})
set(CMAKE_CXX_FLAGS_INIT ${ALIASES_TARGET_PROCESSOR})
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
