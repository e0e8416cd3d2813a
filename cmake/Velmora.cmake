# Helpers every folder uses, so that a folder's CMakeLists.txt stays a few lines long.

# velmora_add_library(<name> [SOURCES ...] [LIBS ...])
# One static library per folder; without SOURCES it takes every .cpp beside the CMakeLists.txt.
function(velmora_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# velmora_add_tests(<name> [SOURCES ...] [LIBS ...] [MAIN <library>])
# One GoogleTest executable per folder, built from tests/*.cpp unless SOURCES are given.
# MAIN names the library holding main(): velmora_test_main unless given (form tests use
# velmora_qt_test_main, which also creates the QApplication).
# Tests run with the test folder as working directory and Qt on the offscreen platform.
function(velmora_add_tests name)
  if(VELMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAIN" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT ARG_MAIN)
    set(ARG_MAIN velmora_test_main)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${ARG_MAIN})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
endfunction()

# velmora_add_fuzzer(<name> SOURCES ... [LIBS ...])
# A libFuzzer target (LLVMFuzzerTestOneInput). In the fuzz build it is a real fuzzer that CTest
# runs for a few seconds (label "fuzz"); in the normal build it is linked against a small driver
# that replays random inputs, so the target always compiles and gets a short smoke run.
function(velmora_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 5)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(VELMORA_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048)
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
  else()
    target_link_libraries(${name} PRIVATE velmora_fuzz_driver)
    add_test(NAME ${name} COMMAND ${name} 2000)
  endif()
endfunction()

# velmora_add_benchmark(<name> SOURCES ... [LIBS ...]): built when Google Benchmark is present,
# never run by CTest.
function(velmora_add_benchmark name)
  if(VELMORA_FUZZ OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
