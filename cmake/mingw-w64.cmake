# Cross build for 64-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix).
#   cmake -S . -B build/windows --toolchain cmake/mingw-w64.cmake
# Test programs run under Wine (see the end of this file): ctest --test-dir build/windows

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
# The posix flavour: std::thread and std::mutex need its threads.
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own libraries linked in, so the programs run anywhere, Wine
# included, without their DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under Wine when it is installed: headless, in a prefix of the
# build folder's own, and without Wine asking to install its .NET and HTML
# add-ons. Wine's own errors stay on: CTest shows them only for a test that
# failed, and a program Wine could not start says nothing else.
find_program(OMBRIX_WINE wine)
if(OMBRIX_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # The script that runs the tests makes the prefix once; each test only runs
  # in it, side by side with the others.
  get_filename_component(ombrix_wine_prefix "${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-prefix.sh" ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      bash "${ombrix_wine_prefix}" --environment-only --wine-errors "${CMAKE_BINARY_DIR}/wineprefix" "${OMBRIX_WINE}")
endif()
