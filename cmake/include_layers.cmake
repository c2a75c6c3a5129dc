# Layering: the folders of src/ form layers (cmake/include_layers.txt), and a file includes only
# its own layer and those its layer is allowed to. Before the program's libraries compile,
# cmake/include_layers_check.awk reads every source file of src/ and fails the build naming file
# and line of each include that runs upward, unless the table lists it as an exception with its
# reason.

# Checks the listed source files against the table before `targets` compile.
function(sonorell_include_layers sources)
  cmake_parse_arguments(PARSE_ARGV 1 layers "" "" "TARGETS")
  set(files)
  foreach(source ${sources})
    if(source MATCHES "\\.(cpp|h)$")
      list(APPEND files ${source})
    endif()
  endforeach()
  list(SORT files)
  set(list ${CMAKE_CURRENT_BINARY_DIR}/include_layers_files.txt)
  list(JOIN files "\n" text)
  file(CONFIGURE OUTPUT ${list} CONTENT "${text}\n" @ONLY)
  set(table ${CMAKE_SOURCE_DIR}/cmake/include_layers.txt)
  set(script ${CMAKE_SOURCE_DIR}/cmake/include_layers_check.awk)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/include_layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${SONORELL_AWK} -f ${script} ${table} ${list} ${CMAKE_CURRENT_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${script} ${table} ${list} ${files}
    COMMENT "Checking that includes keep the layers of src/"
    VERBATIM)
  add_custom_target(sonorell_layering_check DEPENDS ${stamp})
  foreach(target ${layers_TARGETS})
    add_dependencies(${target} sonorell_layering_check)
  endforeach()
endfunction()
