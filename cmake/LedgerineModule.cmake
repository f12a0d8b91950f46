# Helpers that keep each layer's CMakeLists short.
#
# ledgerine_library(NAME DIR [DEPS ...]): a static library of every .cpp directly in DIR, plus
#   DIR/os/win32 or DIR/os/posix for the backend of the current build when those folders exist.
# ledgerine_tests(NAME DIR [DEPS ...]): one test executable of every .cpp in DIR, registered as a
#   single ctest entry, because every Wine start costs time.

function(ledgerine_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(LEDGERINE_WINDOWS)
    file(GLOB backend CONFIGURE_DEPENDS ${dir}/os/win32/*.cpp)
  else()
    file(GLOB backend CONFIGURE_DEPENDS ${dir}/os/posix/*.cpp)
  endif()
  add_library(${name} STATIC ${sources} ${backend})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

function(ledgerine_tests name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} gmock gtest_main)
  target_compile_definitions(${name} PRIVATE
    LEDGERINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LEDGERINE_SHARED_DIR="${CMAKE_SOURCE_DIR}/../shared")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT "TZ=America/New_York")
endfunction()
