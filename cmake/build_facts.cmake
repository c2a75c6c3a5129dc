# Facts of the build for the developer screens, fixed at configure time. They change only when
# the sources do: a fact that changed at every configure would recompile the files that show it
# and relink every program at each start.

set(SONORELL_ENGINE_VERSION "1.0.0" CACHE STRING "Version of the audio engine the program is built with")

find_package(Git QUIET)

# The build timestamp is the time of the commit built; without git, the time of the first configure.
set(SONORELL_BUILD_TIMESTAMP "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --date=format:%Y%m%d-%H%M%S --format=%cd
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE SONORELL_BUILD_TIMESTAMP
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT SONORELL_BUILD_TIMESTAMP)
  if(NOT SONORELL_FIRST_CONFIGURE_TIME)
    string(TIMESTAMP first_configure "%Y%m%d-%H%M%S")
    set(SONORELL_FIRST_CONFIGURE_TIME "${first_configure}" CACHE INTERNAL "Build timestamp without git")
  endif()
  set(SONORELL_BUILD_TIMESTAMP "${SONORELL_FIRST_CONFIGURE_TIME}")
endif()

# "<branch>/<short hash>" and "<weekday> <yyyy/MM/dd> <HH:mm:ss>" of the last commit touching `path`.
function(sonorell_git_revision path out_revision out_time)
  set(revision "unknown")
  set(time "unknown")
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --abbrev-ref HEAD
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE branch
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%h -- ${path}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE hash
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 "--date=format:%a %Y/%m/%d %H:%M:%S" --format=%cd -- ${path}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE date
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(branch AND hash)
      set(revision "${branch}/${hash}")
    endif()
    if(date)
      set(time "${date}")
    endif()
  endif()
  set(${out_revision} "${revision}" PARENT_SCOPE)
  set(${out_time} "${time}" PARENT_SCOPE)
endfunction()

sonorell_git_revision(engine_sim SONORELL_ENGINE_GIT_HASH SONORELL_ENGINE_GIT_TIME)
sonorell_git_revision(src/engine_binding SONORELL_BINDING_GIT_HASH SONORELL_BINDING_GIT_TIME)
sonorell_git_revision(. SONORELL_GIT_HASH SONORELL_GIT_TIME)

if(MSVC)
  set(SONORELL_VISUAL_STUDIO_VERSION "${MSVC_VERSION}")
else()
  set(SONORELL_VISUAL_STUDIO_VERSION "None")
endif()
