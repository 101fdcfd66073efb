# 32-bit Windows. Hosts call in with the stack aligned to 4 bytes, and code
# that spills SSE registers assumes 16: every function realigns its own.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FENDLE_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
