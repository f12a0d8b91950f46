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
  if(LEDGERINE_WINDOWS)
    # Linux tools are run through this helper (tests/unixrun), never from the test process.
    target_compile_definitions(${name} PRIVATE LEDGERINE_UNIX_RUN="Z:$<TARGET_FILE:unix_run>")
    add_dependencies(${name} unix_run)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # A window suite takes about two minutes at the most; one that hangs on a dialog is ended well
  # before that suite could take its turn again (scripts/test.sh runs a failing suite anew).
  set(timeout 900)
  if(CMAKE_CROSSCOMPILING)
    set(timeout 420)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "TZ=America/New_York")
endfunction()

# ledgerine_layer(NAME DIR [DEPS ...] [TEST_DEPS ...]): a layer folder whose library and tests
# appear once they have sources: library NAME of DIR/*.cpp, tests NAME_tests of DIR/tests/*.cpp.
# Several people grow one layer at once, so its CMakeLists must not depend on which files exist.
function(ledgerine_layer name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    ledgerine_library(${name} ${dir} DEPS ${ARG_DEPS})
    set(test_deps ${name} ${ARG_TEST_DEPS})
  else()
    set(test_deps ${ARG_DEPS} ${ARG_TEST_DEPS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tests)
    ledgerine_tests(${name}_tests ${dir}/tests DEPS ${test_deps})
  endif()
endfunction()
