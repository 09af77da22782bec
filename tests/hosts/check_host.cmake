# Checks a host built with find_package against an installed package, then runs it: the
# package's -ffp-contract=off reached the host's compile commands, and the host depends on
# the shared library exactly when the package is the shared one.
#   cmake -DHOST_DIR=<host build tree> -DSTATIC=ON|OFF -P check_host.cmake
file(READ ${HOST_DIR}/compile_commands.json commands)
if(NOT commands MATCHES "-ffp-contract=off")
  message(FATAL_ERROR "the host was compiled without -ffp-contract=off:\n${commands}")
endif()
execute_process(COMMAND ldd ${HOST_DIR}/consumer OUTPUT_VARIABLE libraries RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd ${HOST_DIR}/consumer failed")
endif()
if(STATIC AND libraries MATCHES "ReZarizede")
  message(FATAL_ERROR "the static host depends on the shared library:\n${libraries}")
elseif(NOT STATIC AND NOT libraries MATCHES "libReZarizede")
  message(FATAL_ERROR "the shared host does not use the shared library:\n${libraries}")
endif()
execute_process(COMMAND ${HOST_DIR}/consumer RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the host failed (${result})")
endif()
