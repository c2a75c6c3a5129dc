# One benchmark program as CI's smoke run runs it: every benchmark once, as briefly as each allows,
# in a home of its own. Fails when the program does not end cleanly, when a benchmark skipped with
# an error, or when no benchmark ran at all. Timings are not looked at.
#   cmake -DPROGRAM=<benchmark> -DWORK=<folder> [-DWRAPPER=<session wrapper>] -P smoke_run.cmake
foreach(required PROGRAM WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "smoke_run.cmake needs -D${required}=...")
  endif()
endforeach()

# Never the user's folders: a benchmark that writes settings or caches writes them here. A folder
# of its own per run, so that whole suites run side by side (scripts/stress) never share one.
string(RANDOM LENGTH 10 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/runtime")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{HOME} "${WORK}/home")
set(ENV{XDG_RUNTIME_DIR} "${WORK}/runtime")
set(ENV{XDG_DATA_HOME} "${WORK}/home/.local/share")
set(ENV{XDG_CONFIG_HOME} "${WORK}/home/.config")
set(ENV{XDG_CACHE_HOME} "${WORK}/home/.cache")
set(ENV{SONORELL_BENCH_SMOKE} 1)
if("$ENV{QT_QPA_PLATFORM}" STREQUAL "")
  set(ENV{QT_QPA_PLATFORM} offscreen)
endif()

set(result "${WORK}/result.json")
# A minimum time of zero ends each benchmark after its first iteration (or the few it fixes).
execute_process(
  COMMAND ${WRAPPER} "${PROGRAM}" --benchmark_min_time=0 "--benchmark_out=${result}"
    --benchmark_out_format=json
  RESULT_VARIABLE code)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with ${code}")
endif()
if(NOT EXISTS "${result}")
  message(FATAL_ERROR "${PROGRAM} wrote no results")
endif()

file(READ "${result}" json)
string(JSON count ERROR_VARIABLE unreadable LENGTH "${json}" benchmarks)
if(unreadable)
  message(FATAL_ERROR "${PROGRAM}: unreadable results: ${unreadable}")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ran no benchmark")
endif()
set(errors "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON failed ERROR_VARIABLE absent GET "${json}" benchmarks ${i} error_occurred)
  if(failed)
    string(JSON name GET "${json}" benchmarks ${i} name)
    string(JSON why ERROR_VARIABLE absent GET "${json}" benchmarks ${i} error_message)
    string(APPEND errors "\n  ${name}: ${why}")
  endif()
endforeach()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "${PROGRAM}: skipped with an error:${errors}")
endif()
# A failed run keeps its folder to be looked at; a clean one leaves nothing behind.
file(REMOVE_RECURSE "${WORK}")
message(STATUS "${count} benchmark runs ended without error")
