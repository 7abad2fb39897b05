# Compiles through ccache when it is installed (Debian: ccache) and the caller has
# not chosen a launcher of their own. The cache is ccache's usual per-user one.
#
# Two clones of the project share cache entries: paths under the source folder are
# rewritten relative to it (CCACHE_BASEDIR) and the build folder is left out of the
# hash (CCACHE_NOHASHDIR), so a fresh clone recompiles only what changed. The plain
# and the sanitizer builds differ in their flags and so never share an entry.
# Precompiled headers need the sloppiness below: ccache then hashes the .gch itself.
# Those are 150 to 250 MB each; ccache's inode cache keeps a file's hash by its
# inode and times, so each .gch is hashed once per build instead of once per
# object (a warm plain build: 95 s instead of 231 s on the 2-core machine).
if(NOT ZAMPO_CCACHE OR CMAKE_CXX_COMPILER_LAUNCHER)
  return()
endif()
find_program(ZAMPO_CCACHE_PROGRAM ccache)
if(NOT ZAMPO_CCACHE_PROGRAM)
  message(STATUS "ccache not found: compiling without a compiler cache")
  return()
endif()
set(_zampo_launcher
  ${CMAKE_COMMAND} -E env
  CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
  CCACHE_NOHASHDIR=1
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  CCACHE_INODECACHE=true
  ${ZAMPO_CCACHE_PROGRAM})
set(CMAKE_C_COMPILER_LAUNCHER ${_zampo_launcher})
set(CMAKE_CXX_COMPILER_LAUNCHER ${_zampo_launcher})
message(STATUS "Compiling through ${ZAMPO_CCACHE_PROGRAM}")
