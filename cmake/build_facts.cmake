# Facts of the build for the developer screens, fixed at configure time.

string(TIMESTAMP SONORELL_BUILD_TIMESTAMP "%Y%m%d-%H%M%S")
set(SONORELL_ENGINE_VERSION "1.0.0" CACHE STRING "Version of the audio engine the program is built with")

find_package(Git QUIET)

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
