# What the two builds of the web package share, included by web/native and web/wasm right
# after project(): C++17, the library optimised as users get it (release, -O2), its
# warnings errors and its tests left out. The including project then adds the library
# (and qvshx) with add_subdirectory(${REZARIZEDE_ROOT} ...) and includes qvshx's headers
# by their folder ("qvshx/shape_font.h"), through web_use_qvshx_headers(target).
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

set(REZARIZEDE_BUILD_TESTS OFF)
set(REZARIZEDE_WARNINGS_AS_ERRORS ON)
set(REZARIZEDE_ROOT ${CMAKE_CURRENT_LIST_DIR}/../..)

function(web_use_qvshx_headers target)
  target_include_directories(${target} PRIVATE ${REZARIZEDE_ROOT}/tools)
endfunction()
