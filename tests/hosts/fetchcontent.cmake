# Builds and runs examples/fetchcontent, which fetches the commit checked out in SOURCE_DIR
# from SOURCE_DIR itself (uncommitted changes are not part of it).
#   cmake -DCTEST=<ctest> -DSOURCE_DIR=<checkout> -DHOST_DIR=<host build tree>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<build tool> -DHOST_FLAGS=<flags>
#         -P fetchcontent.cmake
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse HEAD OUTPUT_VARIABLE commit
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SOURCE_DIR} is not a git checkout")
endif()
# The fetched sources of an earlier run would be a commit behind.
file(REMOVE_RECURSE ${HOST_DIR})
execute_process(
  COMMAND ${CTEST} --build-and-test ${SOURCE_DIR}/examples/fetchcontent ${HOST_DIR}
          --build-generator ${GENERATOR} --build-makeprogram ${MAKE_PROGRAM}
          --build-options "-DCMAKE_CXX_FLAGS=${HOST_FLAGS}"
                          -DREZARIZEDE_GIT_REPOSITORY=file://${SOURCE_DIR}
                          -DREZARIZEDE_GIT_TAG=${commit}
          --test-command ${HOST_DIR}/consumer
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the FetchContent host of commit ${commit} failed")
endif()
