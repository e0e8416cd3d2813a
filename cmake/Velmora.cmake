# Helpers every folder uses, so that a folder's CMakeLists.txt stays a few lines long.

set(VELMORA_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Two kinds of unit compile on their own rather than in a batch with others: those that open a
# type library's namespace (Lumivox, XELT) at file scope, since that namespace repeats names of
# the global one (VenueType, TNameValueList), which would turn ambiguous in every unit compiled
# after them; and those that include X11's headers, whose macros (None, Bool, KeyPress) break
# the Qt headers of the units after them.
function(velmora_keep_units_apart)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(path MATCHES "\\.cpp$" AND EXISTS "${path}")
      file(STRINGS "${path}" opener REGEX "^(using namespace (Lumivox|XELT);|#include <X11/)")
      if(opener)
        set_source_files_properties("${path}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# velmora_add_library(<name> [SOURCES ...] [LIBS ...])
# One static library per folder; without SOURCES it takes every .cpp beside the CMakeLists.txt.
function(velmora_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  velmora_keep_units_apart(${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# velmora_add_folder_library(<name> [LIBS ...])
# The library of a folder whose units are still to come: every .cpp beside the CMakeLists.txt,
# or, while it has none, an interface library that only carries its dependencies, so that the
# libraries above it link it already.
function(velmora_add_folder_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    velmora_add_library(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# velmora_add_tests(<name> [SOURCES ...] [LIBS ...] [MAIN <library>] [WORKING_DIRECTORY <dir>]
#                   [LABEL <label>])
# One GoogleTest executable per folder, built from tests/*.cpp unless SOURCES are given.
# MAIN names the library holding main(): velmora_test_main unless given (form tests use
# velmora_qt_test_main, which also creates the QApplication).
# Tests run with the test folder as working directory and VELMORA_TEST_DATA naming its data/
# folder, and Qt on the offscreen platform. A folder whose tests stand in several places names
# one WORKING_DIRECTORY, which VELMORA_TEST_DATA then names too. LABEL marks every test of the
# executable (for example "desktop": tests on a private X server), for ctest -L and -LE.
function(velmora_add_tests name)
  if(VELMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAIN;WORKING_DIRECTORY;LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT ARG_MAIN)
    set(ARG_MAIN velmora_test_main)
  endif()
  if(ARG_WORKING_DIRECTORY)
    set(data_dir ${ARG_WORKING_DIRECTORY})
  else()
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    set(data_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  velmora_keep_units_apart(${ARG_SOURCES})
  # Test code is mostly GoogleTest's macros: -O2 made it compile at half the speed for no
  # gain in run time; the code under test keeps the project's optimisation.
  target_compile_options(${name} PRIVATE -O1)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${ARG_MAIN})
  # One CTest test per GoogleTest suite (per case on the desktop), listed once the executable
  # is linked (see GTestSuites.cmake); until then a stand-in test reports that it is not built.
  set(per_case OFF)
  if(ARG_LABEL STREQUAL "desktop")
    set(per_case ON)
  endif()
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -D TEST_EXECUTABLE=$<TARGET_FILE:${name}>
            -D WORKING_DIRECTORY=${ARG_WORKING_DIRECTORY}
            -D DATA_DIR=${data_dir}
            -D LABEL=${ARG_LABEL}
            -D PER_CASE=${per_case}
            -D OUTPUT=${suites_file}
            -P ${VELMORA_CMAKE_DIR}/GTestSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS [=[${suites_file}]=])\n"
    "  include([=[${suites_file}]=])\n"
    "else()\n"
    "  add_test([=[${name}_NOT_BUILT]=] [=[${name}_NOT_BUILT]=])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# velmora_add_fuzzer(<name> SOURCES ... [LIBS ...] [SECONDS <n>] [CORPUS <folder>])
# A libFuzzer target (LLVMFuzzerTestOneInput). In the fuzz build it is a real fuzzer that CTest
# runs for a few seconds (label "fuzz"); in the normal build it is linked against a small driver
# that replays random inputs, so the target always compiles and gets a short smoke run. CORPUS
# names a folder of seed inputs (relative to the folder's sources): the fuzzer starts from them,
# keeping what it finds in a folder of the build, and the driver replays each of them first.
function(velmora_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 5)
  endif()
  set(seeds)
  if(ARG_CORPUS)
    get_filename_component(seeds "${ARG_CORPUS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(VELMORA_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    set_property(GLOBAL APPEND PROPERTY VELMORA_FUZZERS ${name})
    set(corpus)
    if(seeds)
      # New inputs go to the first folder; the seeds in the source tree stay as they are.
      set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
      file(MAKE_DIRECTORY ${found})
      set(corpus ${found} ${seeds})
    endif()
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
  else()
    target_link_libraries(${name} PRIVATE velmora_fuzz_driver)
    add_test(NAME ${name} COMMAND ${name} 2000 ${seeds})
  endif()
endfunction()

# velmora_add_benchmark(<name> SOURCES ... [LIBS ...]): built when Google Benchmark is present,
# never run by the test run.
function(velmora_add_benchmark name)
  if(VELMORA_FUZZ OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# velmora_add_bench_test(<name> COMMAND ...): a benchmark run known to CTest, label "bench",
# for the configuration "Bench" only: a plain ctest does not list it, so it is no part of the
# test run and its pass or fail; `ctest --test-dir build -C Bench -L bench -V` runs it, alone
# so that other tests do not disturb its figures.
function(velmora_add_bench_test name)
  if(VELMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND} CONFIGURATIONS Bench)
  set_tests_properties(${name} PROPERTIES LABELS bench RUN_SERIAL TRUE TIMEOUT 1800)
endfunction()

# velmora_add_resource(<target> NAME <name> TYPE <type> FILE <file>)
# Links a file into the image of <target> (an executable or a shared library) as a named
# resource, the way a Windows module carries its resources. The bytes are assembled into the
# image with .incbin and listed in the image's resource table, which platform/dynlib finds
# with dlsym on the module handle; the loader hands out pointers into the mapped image, so a
# resource is never copied.
function(velmora_add_resource target)
  cmake_parse_arguments(ARG "" "NAME;TYPE;FILE" "" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_TYPE OR NOT ARG_FILE)
    message(FATAL_ERROR "velmora_add_resource(${target}): NAME, TYPE and FILE are required")
  endif()
  foreach(word IN ITEMS "${ARG_NAME}" "${ARG_TYPE}")
    if(NOT word MATCHES "^[A-Za-z0-9_.-]+$")
      message(FATAL_ERROR "velmora_add_resource(${target}): bad resource name or type '${word}'")
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    # Objects of a static archive are linked only when referenced, which a resource never is.
    message(FATAL_ERROR "velmora_add_resource(${target}): resources belong to an executable or shared library")
  endif()
  get_filename_component(RES_FILE "${ARG_FILE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(RES_FILE MATCHES "[\"\\\\]")
    message(FATAL_ERROR "velmora_add_resource(${target}): the path of '${RES_FILE}' cannot be assembled")
  endif()
  set(RES_NAME "${ARG_NAME}")
  set(RES_TYPE "${ARG_TYPE}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/velmora_resources/${target}")

  get_target_property(RES_INDEX ${target} VELMORA_RESOURCE_COUNT)
  if(NOT RES_INDEX)
    set(RES_INDEX 0)
    # The image's one resource table: the linker gathers every entry of the section
    # velmora_resources between its __start_ and __stop_ symbols, hidden so that each image
    # sees its own entries only. The table itself is exported, for dlsym on the module handle,
    # but protected: every image that has resources exports a table of this name (the program
    # as well as its libraries), and each binds its own references to its own table, which
    # the address sanitizer's bookkeeping of globals would otherwise take for one variable
    # defined twice.
    file(WRITE "${dir}/table.c" [=[
/* Generated by velmora_add_resource: the resource table of this image. */
struct velmora_resource_entry {
  const char* name;
  const char* type;
  const unsigned char* begin;
  const unsigned char* end;
};
struct velmora_resource_table {
  unsigned magic;
  unsigned version;
  const struct velmora_resource_entry* begin;
  const struct velmora_resource_entry* end;
};
extern const struct velmora_resource_entry __start_velmora_resources[] __attribute__((visibility("hidden")));
extern const struct velmora_resource_entry __stop_velmora_resources[] __attribute__((visibility("hidden")));
__attribute__((visibility("protected"))) const struct velmora_resource_table velmora_resource_table = {
    0x53455256u, 1u, __start_velmora_resources, __stop_velmora_resources};
]=])
    target_sources(${target} PRIVATE "${dir}/table.c")
    set_source_files_properties("${dir}/table.c" TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  math(EXPR next "${RES_INDEX} + 1")
  set_target_properties(${target} PROPERTIES VELMORA_RESOURCE_COUNT ${next})

  file(CONFIGURE OUTPUT "${dir}/resource_${RES_INDEX}.c" @ONLY CONTENT [=[
/* Generated by velmora_add_resource: resource @RES_NAME@ of type @RES_TYPE@ from @RES_FILE@. */
__asm__(
    "  .pushsection .rodata.velmora_resource_data,\"a\",@progbits\n"
    "  .balign 16\n"
    "velmora_resource_@RES_INDEX@_begin:\n"
    "  .incbin \"@RES_FILE@\"\n"
    "velmora_resource_@RES_INDEX@_end:\n"
    "  .popsection\n");
extern const unsigned char velmora_resource_@RES_INDEX@_begin[] __attribute__((visibility("hidden")));
extern const unsigned char velmora_resource_@RES_INDEX@_end[] __attribute__((visibility("hidden")));
struct velmora_resource_entry {
  const char* name;
  const char* type;
  const unsigned char* begin;
  const unsigned char* end;
};
static const struct velmora_resource_entry velmora_resource_@RES_INDEX@
    __attribute__((used, section("velmora_resources"), aligned(8))) = {
        "@RES_NAME@", "@RES_TYPE@", velmora_resource_@RES_INDEX@_begin, velmora_resource_@RES_INDEX@_end};
]=])
  target_sources(${target} PRIVATE "${dir}/resource_${RES_INDEX}.c")
  set_source_files_properties("${dir}/resource_${RES_INDEX}.c" TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${RES_FILE}" SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# velmora_add_script_test(<name> COMMAND <command> [<arg>...]): a test that runs a script on
# the built programs, with two minutes to finish. The fuzz builds have none.
function(velmora_add_script_test name)
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  if(VELMORA_FUZZ)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()

# velmora_add_data_check(<name> <python> <script> <data> [<arg>...])
# A test that runs the folder's script tests/<script> under <python> (when there is one, and not
# in the fuzz builds) on tests/data/<data>, a golden folder or file; further arguments go to the
# script first.
function(velmora_add_data_check name python script data)
  if(python AND NOT VELMORA_FUZZ)
    add_test(NAME ${name}
             COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/tests/${script} ${ARGN}
                     ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/${data})
  endif()
endfunction()

# velmora_export_only_mapped(<target> <map file>): a shared library that exports only what its
# version script names (symbols hidden by default, inline ones too), linked against the
# libraries it uses only, and with every symbol resolved at link time but in the sanitized
# builds (VELMORA_SHARED_LINK_CHECK). The library is linked again when the script changes.
function(velmora_export_only_mapped target map)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,--as-needed ${VELMORA_SHARED_LINK_CHECK})
endfunction()

# velmora_version_note(<target> [VERSION <major.minor.release.build>])
# Compiles the four-part file version into the image as the ELF note ".note.velmora.version",
# which platform/version reads back from any file, like a Windows version resource. The
# version is PROJECT_VERSION with VELMORA_BUILD_NUMBER as its fourth part unless VERSION is
# given. The note also carries the language and code page of the version texts (US English,
# Windows-1252).
set(VELMORA_BUILD_NUMBER 0 CACHE STRING "Fourth part of the file version compiled into each deliverable")
function(velmora_version_note target)
  cmake_parse_arguments(ARG "" "VERSION" "" ${ARGN})
  if(ARG_VERSION)
    set(version "${ARG_VERSION}")
  else()
    set(version "${PROJECT_VERSION}.${VELMORA_BUILD_NUMBER}")
  endif()
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(SUBLIST parts 0 4 parts)
  foreach(part IN LISTS parts)
    if(NOT part MATCHES "^[0-9]+$" OR part GREATER 65535)
      message(FATAL_ERROR "velmora_version_note(${target}): bad version '${version}'")
    endif()
  endforeach()
  list(GET parts 0 VER_MAJOR)
  list(GET parts 1 VER_MINOR)
  list(GET parts 2 VER_RELEASE)
  list(GET parts 3 VER_BUILD)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/velmora_version/${target}.c")
  file(CONFIGURE OUTPUT "${file}" @ONLY CONTENT [=[
/* Generated by velmora_version_note: file version @VER_MAJOR@.@VER_MINOR@.@VER_RELEASE@.@VER_BUILD@. */
__asm__(
    "  .pushsection .note.velmora.version,\"a\",@note\n"
    "  .balign 4\n"
    "  .long 8\n"  /* size of the owner name "Velmora" with its NUL */
    "  .long 12\n" /* size of the descriptor */
    "  .long 1\n"  /* note type: file version */
    "  .asciz \"Velmora\"\n"
    "  .balign 4\n"
    "  .short @VER_MAJOR@, @VER_MINOR@, @VER_RELEASE@, @VER_BUILD@\n"
    "  .short 0x0409, 1252\n" /* translation: language, code page */
    "  .balign 4\n"
    "  .popsection\n");
]=])
  target_sources(${target} PRIVATE "${file}")
  set_source_files_properties("${file}" TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# velmora_check_unfuzzed_libraries(): in the fuzz build, after every folder: the target
# "unfuzzed_libraries" checks each library that no fuzz target links (and so the fuzz build
# would never compile) with clang, for errors and warnings only (-fsyntax-only, see
# syntax-only.sh), so that a unit clang refuses cannot go unseen. Its objects are empty: the
# libraries are made, but hold nothing.
function(velmora_check_unfuzzed_libraries)
  # Every target of every folder.
  set(folders ${CMAKE_SOURCE_DIR})
  set(targets)
  while(folders)
    list(POP_FRONT folders folder)
    get_property(here DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${here})
    list(APPEND folders ${below})
  endwhile()
  # What the fuzz targets link, directly or through other libraries, or wait for.
  get_property(pending GLOBAL PROPERTY VELMORA_FUZZERS)
  set(reached)
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST reached OR NOT TARGET ${target})
      continue()
    endif()
    list(APPEND reached ${target})
    get_target_property(type ${target} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    # A library a fuzz target loads at run time (libpellix.so) is one it waits for.
    get_target_property(manual ${target} MANUALLY_ADDED_DEPENDENCIES)
    if(manual)
      list(APPEND links ${manual})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:name> and the like name the target last.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(unfuzzed)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$" OR target IN_LIST reached)
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_COMPILE
                 "${VELMORA_CMAKE_DIR}/syntax-only.sh ${CMAKE_C_COMPILER}")
    # An empty shared library defines none of the symbols its version script names.
    if(NOT type STREQUAL "STATIC_LIBRARY")
      target_link_options(${target} PRIVATE -Wl,--undefined-version)
    endif()
    list(APPEND unfuzzed ${target})
  endforeach()
  list(LENGTH unfuzzed count)
  message(STATUS "Libraries no fuzz target links, checked by the target unfuzzed_libraries: ${count}")
  message(STATUS "  ${unfuzzed}")
  add_custom_target(unfuzzed_libraries)
  if(unfuzzed)
    add_dependencies(unfuzzed_libraries ${unfuzzed})
  endif()
endfunction()
