# Grouped compilation (CMake's unity build): the files of a target compile eight to a translation
# unit, which parses and instantiates what they share once. Grouping must not change what a file
# means, so a file is listed with sonorell_unity_skip() and compiled on its own when one of its
# file-local helpers (anonymous namespace or static) has the name of a helper in another file of
# the same target or of a free function a header declares: in one translation unit the overloads
# would meet, and a call could silently pick the other file's. Same-named types and constants
# fail to compile instead and are listed the same way. Configure with -DSONORELL_UNITY_BUILD=OFF
# to compile file by file (for example to check that every file includes what it uses).
option(SONORELL_UNITY_BUILD "Compile the source files of a target in groups" ON)

# Compiles the listed files (relative to the calling folder) on their own.
function(sonorell_unity_skip)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Groups the files of `target` that are not skipped.
function(sonorell_unity target)
  if(NOT SONORELL_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a grouped file for a header and warns of types in its anonymous namespace, though
    # no other translation unit includes that file.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
