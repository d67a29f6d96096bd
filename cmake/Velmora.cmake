# Functions that every deliverable's CMakeLists uses: libraries, test executables, fuzz targets.
include_guard(GLOBAL)

set(VELMORA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 at -O3 reports these inside libstdc++'s string and tuple code for correct callers; clang
  # keeps checking null dereferences.
  list(APPEND VELMORA_WARNINGS -Wno-missing-field-initializers -Wno-restrict -Wno-null-dereference)
endif()

set(VELMORA_SANITIZE_FLAGS "")
if(VELMORA_SANITIZE)
  set(VELMORA_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize=vptr
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
endif()
if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ needs clang")
  endif()
  list(APPEND VELMORA_SANITIZE_FLAGS -fsanitize=fuzzer-no-link)
endif()
if(VELMORA_SANITIZE_FLAGS)
  add_compile_options(${VELMORA_SANITIZE_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

set_property(GLOBAL PROPERTY VELMORA_FUZZERS "")

function(velmora_target_options target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${VELMORA_WARNINGS}>)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# velmora_library(NAME [MODULE] SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# A shared library (or a MODULE plug-in) with include/ as its public header folder.
function(velmora_library name)
  cmake_parse_arguments(A "MODULE" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  if(A_MODULE)
    add_library(${name} MODULE ${A_SOURCES})
  else()
    add_library(${name} SHARED ${A_SOURCES})
  endif()
  target_include_directories(${name}
    PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LINKS} PRIVATE ${A_PRIVATE_LINKS})
  velmora_target_options(${name})
  install(TARGETS ${name} LIBRARY DESTINATION lib/velmora)
endfunction()

# velmora_tests(DELIVERABLE SOURCES ... [LINKS ...]): the deliverable's one test executable.
function(velmora_tests name)
  if(NOT VELMORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name}_tests ${A_SOURCES})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                                   ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${name} ${A_LINKS} TestSupport GTest::gtest GTest::gmock)
  velmora_target_options(${name}_tests)
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# velmora_fuzzer(NAME SOURCES ... LINKS ... [CORPUS dir]): a libFuzzer target, built only with VELMORA_FUZZ.
function(velmora_fuzzer name)
  if(NOT VELMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LINKS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  velmora_target_options(${name})
  if(NOT A_CORPUS)
    set(A_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY VELMORA_FUZZERS "$<TARGET_FILE:${name}> ${A_CORPUS}")
endfunction()

function(velmora_write_fuzzer_list)
  get_property(fuzzers GLOBAL PROPERTY VELMORA_FUZZERS)
  list(JOIN fuzzers "\n" content)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${content}\n")
endfunction()
