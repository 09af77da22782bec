# Runs the C++ compiler on fast_math_probe.cpp, with the public headers on the system
# include path as CMake gives them to hosts, and checks the fast-math warning of
# export.h: absent in a normal build, present (and an error under -Werror) with
# -ffast-math, absent again when the host defines REZARIZEDE_ALLOW_FAST_MATH.
#
#   cmake -DCXX=... -DSOURCE_INCLUDE_DIR=... -DGENERATED_INCLUDE_DIR=... -DPROBE=... -P check_fast_math.cmake
set(marker "REZARIZEDE_ALLOW_FAST_MATH")

# Each case: a name, whether the compilation must succeed, whether the warning must
# appear, then the extra flags.
set(cases
    "plain|1|0|-Werror"
    "fast math|1|1|-ffast-math"
    "fast math, warnings as errors|0|1|-ffast-math -Werror"
    "fast math, allowed by the host|1|0|-ffast-math -DREZARIZEDE_ALLOW_FAST_MATH -Werror")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 mustSucceed)
  list(GET fields 2 mustWarn)
  list(GET fields 3 flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  execute_process(
    COMMAND ${CXX} -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic ${flags}
            -isystem ${SOURCE_INCLUDE_DIR} -isystem ${GENERATED_INCLUDE_DIR} ${PROBE}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(status EQUAL 0)
    set(succeeded 1)
  else()
    set(succeeded 0)
  endif()
  string(FIND "${output}" "${marker}" at)
  if(at EQUAL -1)
    set(warned 0)
  else()
    set(warned 1)
  endif()
  if(NOT succeeded EQUAL mustSucceed OR NOT warned EQUAL mustWarn)
    message(SEND_ERROR "${name}: compiled ${succeeded} (expected ${mustSucceed}), warned "
                       "${warned} (expected ${mustWarn}); compiler output:\n${output}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${name}: as expected")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} fast-math case(s) failed")
endif()
