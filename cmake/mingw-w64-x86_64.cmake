# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, for
# std::thread and friends). Linked statically, so the .exe needs no DLL beside it. Where
# wine is installed, the tests run under it through CTest.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORLANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORLANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLANE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORLANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# wine with a prefix of its own in the build folder (made by `wineboot -i` on first use),
# quiet, so the tests' output is theirs alone. Without address randomisation: wine must map
# its shared page at a fixed address, and about one start in a few thousand otherwise finds it
# taken ("failed to map the shared user data") and dies before the program runs.
find_program(VORLANE_WINE wine)
find_program(VORLANE_SETARCH setarch)
if(VORLANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all)
  if(VORLANE_SETARCH)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR ${VORLANE_SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} -R)
  endif()
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR ${VORLANE_WINE})
endif()
