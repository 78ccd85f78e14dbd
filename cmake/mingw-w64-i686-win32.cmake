# The release's compiler: MinGW-w64 with the win32 thread model, whose
# runtime needs no winpthreads and no thread function newer than Windows XP.
set(ALIASES_THREAD_MODEL win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686.cmake)
