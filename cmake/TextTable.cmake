# Small constant tables of text kept as data files, next to the word lists in a folder's data/.

# velmora_add_text_table(<target> NAME <symbol> DATA <file> COLUMNS <n> COUNT <rows>)
# Generates <symbol>.table.h beside the folder's objects (include it from the top of the tree as
# "<folder>/<symbol>.table.h"). It defines
#   inline constexpr std::string_view <symbol>[<rows> + 1][<n>]
# whose row 0 is empty and whose rows 1..<rows> come from the data file, so that a row number
# indexes it directly. Data file: one row per line, "number<TAB>column 1<TAB>...<TAB>column n",
# numbered 1, 2, ... in order; lines starting with '#' are comments and the file must open
# with a comment header that records where the table came from. Fields are printable ASCII
# without '"', '\', ';', '[' or ']', and may be empty. The build fails unless the file holds
# exactly <rows> such rows.
function(velmora_add_text_table target)
  cmake_parse_arguments(ARG "" "NAME;DATA;COLUMNS;COUNT" "" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_DATA OR NOT ARG_COLUMNS OR NOT ARG_COUNT)
    message(FATAL_ERROR "velmora_add_text_table(${target}): NAME, DATA, COLUMNS and COUNT are required")
  endif()
  get_filename_component(data ${ARG_DATA} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH origin ${PROJECT_SOURCE_DIR} ${data})
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.table.h)
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DNAME=${ARG_NAME} -DDATA=${data} -DORIGIN=${origin}
            -DCOLUMNS=${ARG_COLUMNS} -DCOUNT=${ARG_COUNT} -DOUT=${header}
            -P ${PROJECT_SOURCE_DIR}/cmake/TextTableGen.cmake
    DEPENDS ${data} ${PROJECT_SOURCE_DIR}/cmake/TextTableGen.cmake
    COMMENT "Compiling text table ${ARG_NAME}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
endfunction()
