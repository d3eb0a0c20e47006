# Cross-compiles for 32-bit Windows with Clang against mingw-w64's headers
# and libraries (the same ones the GCC build uses).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MINGW_TRIPLE i686-w64-mingw32)
# mingw-w64's posix-thread GCC keeps its C++ headers and its libraries
# (libstdc++, libgcc) in a folder of its version, such as
# /usr/lib/gcc/i686-w64-mingw32/12-posix: found where that GCC finds its
# libgcc.a, so that a newer GCC needs no edit here.
execute_process(COMMAND ${MINGW_TRIPLE}-g++-posix -print-libgcc-file-name
  OUTPUT_VARIABLE MINGW_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE found ERROR_QUIET)
# A GCC that cannot find its libgcc.a prints the bare name.
if(NOT found EQUAL 0 OR NOT IS_ABSOLUTE "${MINGW_LIBGCC}" OR NOT EXISTS "${MINGW_LIBGCC}")
  message(FATAL_ERROR "${MINGW_TRIPLE}-g++-posix does not name its libgcc.a (\"${MINGW_LIBGCC}\"), "
    "so Clang has no mingw-w64 C++ headers and libraries: install g++-mingw-w64-i686 (scripts/bootstrap.sh)")
endif()
get_filename_component(MINGW_GCC_DIR "${MINGW_LIBGCC}" DIRECTORY)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${MINGW_TRIPLE})
set(CMAKE_ASM_COMPILER_TARGET ${MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${MINGW_GCC_DIR}/include/c++ -isystem ${MINGW_GCC_DIR}/include/c++/${MINGW_TRIPLE}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${MINGW_GCC_DIR}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${MINGW_GCC_DIR}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-L${MINGW_GCC_DIR}")
# Clang's driver names libstdc++ before winpthread and libgcc_eh, which the
# static libstdc++ needs after it; one link group resolves them in any order.
set(CMAKE_CXX_STANDARD_LIBRARIES
    "-Wl,--start-group -lstdc++ -lmingw32 -lgcc_eh -lgcc -lwinpthread -lmingwex -lmsvcrt -lkernel32 -luser32 -Wl,--end-group")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
