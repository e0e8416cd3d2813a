# Word lists compiled into static trie tables by tools/lexgen (see that tool for the data
# file format). The tables are generated into the build tree beside the folder's objects and
# walked by components/base/kvrWordMatcher.

# velmora_add_lexicon(<target> NAME <symbol> DATA <file> [COUNT <n>]
#                     [CODE_COUNTS <code>=<n> ...] [CASE EXACT|FOLD|BOTH] [FORWARD] [BACKWARD])
# Generates <symbol>.lex.h / <symbol>.lex.cpp and adds them to <target>. The header declares
# the TWordTrie <symbol> (forward; also the table of the length and whole-text forms) and, with
# BACKWARD, <symbol>Backward; without either flag only the forward table is made. Include it
# from the top of the tree, as "<folder>/<symbol>.lex.h". COUNT fails the build unless the
# list holds exactly that many entries; CODE_COUNTS fails it unless each code named has exactly
# its count and no entry carries a code left out of the table. The tables are global symbols,
# so <symbol> is unique across the whole build: a second list of a name already taken fails
# the configuration.
function(velmora_add_lexicon target)
  cmake_parse_arguments(ARG "FORWARD;BACKWARD" "NAME;DATA;COUNT;CASE" "CODE_COUNTS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_DATA)
    message(FATAL_ERROR "velmora_add_lexicon(${target}): NAME and DATA are required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velmora_add_lexicon(${ARG_NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(data ${ARG_DATA} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  # Each table is a global symbol, so two lists of one name would be one symbol defined twice,
  # and a program linking both would get whichever the linker met first. Names are therefore
  # unique across the whole build, not just within a folder.
  set(symbols)
  if(ARG_FORWARD OR NOT ARG_BACKWARD)
    list(APPEND symbols ${ARG_NAME})
  endif()
  if(ARG_BACKWARD)
    list(APPEND symbols ${ARG_NAME}Backward)
  endif()
  file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
  foreach(symbol IN LISTS symbols)
    get_property(owner GLOBAL PROPERTY VELMORA_LEXICON_SYMBOL_${symbol})
    if(owner)
      message(FATAL_ERROR "velmora_add_lexicon(${target} NAME ${ARG_NAME}): the table ${symbol} "
        "is already made by ${owner}; every word list needs a name of its own across the build")
    endif()
    set_property(GLOBAL PROPERTY VELMORA_LEXICON_SYMBOL_${symbol} "${target} in ${here}")
  endforeach()
  # A data file that the build itself writes (a synthetic list) is named by its place in the
  # build tree; every other by its place in the source tree.
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${data}" NORMALIZE in_build)
  if(in_build)
    file(RELATIVE_PATH origin ${CMAKE_BINARY_DIR} ${data})
    set(origin "<build>/${origin}")
  else()
    file(RELATIVE_PATH origin ${PROJECT_SOURCE_DIR} ${data})
  endif()
  file(RELATIVE_PATH folder ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.lex.h)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.lex.cpp)
  if(folder)
    set(include "${folder}/${ARG_NAME}.lex.h")
  else()
    set(include "${ARG_NAME}.lex.h")
  endif()

  set(args --name ${ARG_NAME} --data ${data} --origin ${origin}
      --header ${header} --source ${source} --include ${include})
  if(ARG_FORWARD)
    list(APPEND args --forward)
  endif()
  if(ARG_BACKWARD)
    list(APPEND args --backward)
  endif()
  if(ARG_CASE)
    string(TOLOWER ${ARG_CASE} mode)
    if(NOT mode MATCHES "^(exact|fold|both)$")
      message(FATAL_ERROR "velmora_add_lexicon(${ARG_NAME}): CASE is EXACT, FOLD or BOTH")
    endif()
    list(APPEND args --case ${mode})
  endif()
  if(DEFINED ARG_COUNT)
    if(NOT ARG_COUNT MATCHES "^[0-9]+$")
      message(FATAL_ERROR "velmora_add_lexicon(${ARG_NAME}): COUNT must be a number")
    endif()
    list(APPEND args --count ${ARG_COUNT})
  endif()
  foreach(code_count IN LISTS ARG_CODE_COUNTS)
    if(NOT code_count MATCHES "^[0-9]+=[0-9]+$")
      message(FATAL_ERROR "velmora_add_lexicon(${ARG_NAME}): CODE_COUNTS items are CODE=N, not ${code_count}")
    endif()
    list(APPEND args --code-count ${code_count})
  endforeach()

  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND lexgen ${args}
    DEPENDS lexgen ${data}
    COMMENT "Compiling word list ${ARG_NAME}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header} ${source})
  # Every generated table names its arrays alike; they stay units of their own.
  set_source_files_properties(${source} TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# velmora_synthesize_word_list(<output> COUNT <n> [SEED <s>] [ALPHABET <utf8>]
#                              [MIN_LENGTH <a>] [MAX_LENGTH <b>] [CODES <k>])
# Writes a deterministic list of <n> random distinct words (codes 1..k) at build time, for
# tests and benchmarks that need large lists without keeping them in the repository.
function(velmora_synthesize_word_list output)
  cmake_parse_arguments(ARG "" "COUNT;SEED;ALPHABET;MIN_LENGTH;MAX_LENGTH;CODES" "" ${ARGN})
  set(args --synthesize ${ARG_COUNT} --out ${output})
  foreach(opt SEED ALPHABET MIN_LENGTH MAX_LENGTH CODES)
    if(DEFINED ARG_${opt})
      string(TOLOWER ${opt} flag)
      string(REPLACE "_" "-" flag ${flag})
      list(APPEND args --${flag} "${ARG_${opt}}")
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND lexgen ${args}
    DEPENDS lexgen
    COMMENT "Writing synthetic word list ${output}"
    VERBATIM)
endfunction()
