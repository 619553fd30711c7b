# Optional instrumented builds. Both options are off by default and leave the
# normal build untouched.
#
# VARDUM_SANITIZE: every target is compiled and linked with AddressSanitizer
# and UndefinedBehaviorSanitizer (CI runs the whole test suite in such a
# second build folder; scripts/test.sh sets the runtime options and the
# suppression files in .ci/).
#
# VARDUM_FUZZ (clang only): the same sanitizers plus libFuzzer's coverage
# instrumentation for every library, and the fuzz/ targets link libFuzzer
# (scripts/fuzz.sh).
option(VARDUM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VARDUM_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)

if(VARDUM_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VARDUM_FUZZ needs clang (CC=clang CXX=clang++), not ${CMAKE_CXX_COMPILER_ID}")
endif()

set(_vardum_sanitizers)
if(VARDUM_SANITIZE OR VARDUM_FUZZ)
  set(_vardum_sanitizers -fsanitize=address,undefined -fno-omit-frame-pointer)
endif()
if(_vardum_sanitizers)
  add_compile_options(${_vardum_sanitizers})
  add_link_options(${_vardum_sanitizers})
endif()
if(VARDUM_SANITIZE)
  # -O1 with line tables only (they come after the build type's -O2 -g, so
  # they win): the instrumented build compiles and links in a good part of
  # the time of -O2 -g on CI's two cores, and reports still name file and
  # line.
  add_compile_options(-O1 -g1)
endif()
if(VARDUM_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
