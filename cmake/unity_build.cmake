# Grouped compilation (CMake's unity build): the files of a target compile up to eight to a
# translation unit, which parses and instantiates what they share once. For the libraries a group
# holds files of one module (the first two folders below the target's folder), in path order, so
# a file added or removed re-forms the groups of its module only. Grouping must not change what a
# file means: a file-local helper (anonymous namespace or static) is visible to the files after it
# in its group, so a call elsewhere in the group of a function with its name could silently pick
# it. Before a target compiles, cmake/unity_clash_check.awk looks for such calls among the files
# that can meet and fails the build naming both files; list one of them with sonorell_unity_skip()
# to compile it on its own (or give the helper a name of its own). Same-named types and constants
# fail to compile and are fixed the same way. Configure with -DSONORELL_UNITY_BUILD=OFF to compile
# file by file (for example to check that every file includes what it uses).
option(SONORELL_UNITY_BUILD "Compile the source files of a target in groups" ON)
find_program(SONORELL_AWK NAMES awk mawk gawk REQUIRED)

# Compiles the listed files (relative to the calling folder) on their own.
function(sonorell_unity_skip)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Groups the files of `target` that are not skipped, and checks before compiling them that no
# call among them could reach another file's file-local helper (cmake/unity_clash_check.awk).
# With MODULES, a group holds files of one module; otherwise the target's files are taken eight
# at a time in order, and the check compares every grouped file with every other one, since a
# file added anywhere shifts the groups after it.
function(sonorell_unity target)
  if(NOT SONORELL_UNITY_BUILD)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 unity "MODULES" "" "")
  if(unity_MODULES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  else()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a grouped file for a header and warns of types in its anonymous namespace, though
    # no other translation unit includes that file.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()

  get_target_property(sources ${target} SOURCES)
  set(candidates)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(skipped ${path} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT skipped AND path MATCHES "^${CMAKE_SOURCE_DIR}/" AND NOT path MATCHES "^${CMAKE_BINARY_DIR}/")
      list(APPEND candidates ${path})
    endif()
  endforeach()
  list(SORT candidates)
  # Files outside any group (skipped or generated) compile on their own in GROUP mode.
  set(lines ${candidates})
  if(unity_MODULES)
    set(lines)
    foreach(path ${candidates})
      file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${path})
      string(REGEX MATCH "^([^/]+/)?([^/]+/)?" module "${relative}")
      string(MAKE_C_IDENTIFIER "${target}_${module}" module)
      if(NOT DEFINED count_${module})
        set(count_${module} 0)
      endif()
      math(EXPR group "${count_${module}} / 8")
      math(EXPR count_${module} "${count_${module}} + 1")
      set_source_files_properties(${path} PROPERTIES UNITY_GROUP ${module}${group})
      list(APPEND lines "${module}${group}\t${path}")
    endforeach()
  endif()
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}_grouped_files.txt)
  list(JOIN lines "\n" text)
  file(CONFIGURE OUTPUT ${list} CONTENT "${text}\n" @ONLY)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_grouped_files.checked)
  set(script ${CMAKE_SOURCE_DIR}/cmake/unity_clash_check.awk)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${SONORELL_AWK} -f ${script} ${list}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${script} ${list} ${candidates}
    COMMENT "Checking that grouping keeps the calls of ${target}"
    VERBATIM)
  add_custom_target(${target}_grouping_check DEPENDS ${stamp})
  add_dependencies(${target} ${target}_grouping_check)
endfunction()
