# Run after a test executable is linked: lists its tests and writes a CTest file with one test
# per GoogleTest suite, each running that suite's cases in one process.
#
# One process per case spent most of the suite's time starting processes: loading the Qt
# libraries and creating the application costs more than most cases take. A suite's cases
# share a fixture class and were written to run one after another, as GoogleTest runs them.
#
# Tests on the desktop (PER_CASE) keep one process per case: each case starts its programs and
# their X server afresh, and what a window manager learnt of a window shown before is not the
# same as for a window shown the first time.
#
# Input (-D): TEST_EXECUTABLE, WORKING_DIRECTORY, OUTPUT, DATA_DIR, LABEL (may be empty),
# PER_CASE (true or false).

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "VELMORA_TEST_DATA=${DATA_DIR}"
          "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT 60
  RESULT_VARIABLE status
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${errors}")
endif()

# A suite line has no indent ("Suite." or "Prefix/Suite.  # TypeParam = ..."); its cases follow
# indented ("  Case" or "  Case/0  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(tests)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT PER_CASE)
      list(APPEND tests "${suite}")
    endif()
  elseif(PER_CASE AND suite AND line MATCHES "^  ([^ ]+)")
    list(APPEND tests "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES tests)

get_filename_component(program_name "${TEST_EXECUTABLE}" NAME)
set(labels "${program_name}")
if(LABEL)
  list(APPEND labels "${LABEL}")
endif()

set(content "# Written by GTestSuites.cmake after ${program_name} was linked.\n")
foreach(test IN LISTS tests)
  # A desktop suite named "...AtScale2" sees a 1600x1000 screen at twice the scale, as a
  # person with a high-density screen does.
  set(environment "VELMORA_TEST_DATA=${DATA_DIR}")
  if(PER_CASE AND test MATCHES "^[^.]*AtScale2\\.")
    string(APPEND environment ";QT_SCALE_FACTOR=2;VELMORA_DESKTOP_SCREEN=1600x1000")
  endif()
  if(PER_CASE)
    set(filter "${test}")
  else()
    set(filter "${test}.*")
  endif()
  string(APPEND content
    "add_test([=[${test}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${filter}]=])\n"
    "set_tests_properties([=[${test}]=] PROPERTIES\n"
    "  WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=]\n"
    "  ENVIRONMENT [=[${environment}]=]\n"
    "  ENVIRONMENT_MODIFICATION [=[QT_QPA_PLATFORM=set:offscreen]=]\n"
    "  LABELS [=[${labels}]=])\n")
endforeach()
if(NOT tests)
  string(APPEND content "message(WARNING [=[${program_name} lists no tests]=])\n")
endif()
file(WRITE "${OUTPUT}" "${content}")
