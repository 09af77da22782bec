# Installs the build in BUILD_DIR into PREFIX, emptied first so that nothing left from an
# earlier install stands in for a file this one misses.
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<prefix> -P install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installing ${BUILD_DIR} into ${PREFIX} failed")
endif()
