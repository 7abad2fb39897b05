# Links with lld when it is installed (Debian: lld): the tests are about a hundred
# programs, linked twice (plain and sanitizers), and lld links them several times
# faster than the default linker. Without lld, or with -DZAMPO_LLD=OFF, the
# compiler's default linker is used.
if(NOT ZAMPO_LLD)
  return()
endif()
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZAMPO_HAVE_LLD)
if(ZAMPO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
  message(STATUS "Linking with lld")
else()
  message(STATUS "lld not found: linking with the default linker")
endif()
