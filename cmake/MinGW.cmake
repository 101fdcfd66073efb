# Shared part of the MinGW-w64 toolchain files: Debian's cross compilers with
# POSIX threads (std::thread and std::mutex need them), the runtime linked
# statically so that the DLL imports only Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${FENDLE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FENDLE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FENDLE_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${FENDLE_MINGW_TRIPLET}-ar)
set(CMAKE_RANLIB ${FENDLE_MINGW_TRIPLET}-ranlib)

# Third-party libraries built for this target (libpng) sit in the build tree,
# next to the target's own root.
if(NOT FENDLE_MINGW_DEPS)
  set(FENDLE_MINGW_DEPS ${CMAKE_BINARY_DIR}/deps)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${FENDLE_MINGW_TRIPLET} ${FENDLE_MINGW_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib comes with an import library for zlib1.dll too; the DLL must not need it.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs built for the target run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
