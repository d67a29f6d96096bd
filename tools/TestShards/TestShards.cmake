# velmora_discover_tests(TARGET [LABEL label] [OWN_PROCESS Suite...]): each test of the GoogleTest
# executable TARGET is a ctest entry of its own, named as gtest_discover_tests names it, with LABEL,
# listed when ctest runs from the executable as built (so a new test needs no change here), and its
# names in ${TARGET}_TESTS for the include files that ctest reads after this one. The tests share
# processes, VELMORA_TEST_SHARD_SIZE consecutive tests at a time (tools/TestShards/test-shard.py);
# the tests of the OWN_PROCESS suites (a suite's name, or one test's Suite.Name) each run in a
# process of their own.
include_guard(GLOBAL)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VELMORA_TEST_SHARD_SIZE 20 CACHE STRING
    "How many tests of one executable share a process (1: a process per test)")
set(VELMORA_TEST_SHARD_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/test-shard.py CACHE INTERNAL "")
# The interpreter itself rather than a wrapper that finds it (a version manager's shim took 0.17 s to
# start, as long as some test executables): the launcher runs once a test, started with -S.
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
                OUTPUT_VARIABLE VELMORA_TEST_PYTHON OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT VELMORA_TEST_PYTHON)
  set(VELMORA_TEST_PYTHON ${Python3_EXECUTABLE})
endif()

function(velmora_discover_tests target)
  cmake_parse_arguments(A "" "LABEL" "OWN_PROCESS" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(ctest_file ${base}_shards_tests.cmake)
  set(map ${base}_shards.json)
  list(JOIN A_OWN_PROCESS ";" own_process)
  # The entries that report a shard's recorded results run the built test-shard-entry (the executable
  # is built after it); an executable is listed once both exist.
  add_dependencies(${target} test-shard-entry)
  set(entry $<TARGET_FILE:test-shard-entry>)
  string(CONCAT content
    "if(EXISTS [==[$<TARGET_FILE:${target}>]==] AND EXISTS [==[${entry}]==])\n"
    "  if(NOT EXISTS [==[${ctest_file}]==] OR\n"
    "     NOT [==[${ctest_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
    "     NOT [==[${ctest_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT [==[${ctest_file}]==] IS_NEWER_THAN [==[${VELMORA_TEST_SHARD_SCRIPT}]==] OR\n"
    "     NOT [==[${ctest_file}]==] IS_NEWER_THAN [==[${entry}]==])\n"
    "    execute_process(COMMAND [==[${Python3_EXECUTABLE}]==] [==[${VELMORA_TEST_SHARD_SCRIPT}]==] discover\n"
    "      --exe [==[$<TARGET_FILE:${target}>]==] --workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      --ctest-file [==[${ctest_file}]==] --map [==[${map}]==] --list-var ${target}_TESTS\n"
    "      --label [==[${A_LABEL}]==] --shard-size ${VELMORA_TEST_SHARD_SIZE}\n"
    "      --own-process [==[${own_process}]==] --python [==[${VELMORA_TEST_PYTHON}]==]\n"
    "      --entry [==[${entry}]==]\n"
    "      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)\n"
    "    if(NOT result EQUAL 0)\n"
    "      message(FATAL_ERROR \"\${output}\")\n"
    "    endif()\n"
    "  endif()\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${base}_shards_include.cmake CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_shards_include.cmake)
endfunction()
