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
  # Line tables are all a sanitizer's report needs; full debug information made every compile and
  # link of this build a tenth slower.
  set(VELMORA_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize=vptr
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer -gline-tables-only)
endif()
if(VELMORA_SANITIZE_FLAGS)
  add_compile_options(${VELMORA_SANITIZE_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzzers' coverage counters go only where a fuzzer can reach: the deliverables' own code and the
# fuzz targets. Tests, tools and examples go without them; in a test's code they only cost compile
# time (a fifth of a test file's).
set(VELMORA_FUZZ_COVERAGE "")
if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ needs clang")
  endif()
  set(VELMORA_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
endif()

set_property(GLOBAL PROPERTY VELMORA_FUZZERS "")

option(VELMORA_UNITY "Compile the libraries' and test executables' files in batches (unity builds)" ON)
set(VELMORA_UNITY_BATCH 8 CACHE STRING "Files per unit of a unity build")

# velmora_optimise_pictures(TARGET [UNFUZZED]): TARGET works picture by picture (blends, filters,
# scaling), so it is compiled optimised in the sanitizer build too, with the sanitizers on: a test that
# renders a whole menu theme then takes minutes, not an hour. The same for the few libraries whose code
# every test process runs most of (the platform layer's text and registry, the resource modules'
# parsing). UNFUZZED: no fuzzer reaches TARGET, so it also goes without the fuzzers' coverage
# counters. The release build keeps its own level.
function(velmora_optimise_pictures target)
  if(VELMORA_SANITIZE)
    target_compile_options(${target} PRIVATE -O2)
  endif()
  if(VELMORA_FUZZ AND "UNFUZZED" IN_LIST ARGN)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

function(velmora_target_options target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${VELMORA_WARNINGS}>)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# velmora_library(NAME [MODULE] SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# A shared library (or a MODULE plug-in) with include/ as its public header folder.
#
# The sources are compiled once, into the object library NAME_objects, whose objects make up the
# shared library and are linked as well into the deliverable's test executable: tests reach the
# internal classes of src/ without them being exported. Only what other deliverables use carries the
# export macro. Sources, links, include folders and definitions that the CMakeLists adds to NAME
# after this call (target_sources(NAME ...), target_link_libraries(NAME ...)) are handed on to
# NAME_objects when the folder's CMakeLists ends, so they reach the tests too.
function(velmora_library name)
  cmake_parse_arguments(A "MODULE" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  set(objects ${name}_objects)
  add_library(${objects} OBJECT ${A_SOURCES})
  target_include_directories(${objects}
    PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${objects} PUBLIC ${A_PUBLIC_LINKS} PRIVATE ${A_PRIVATE_LINKS})
  velmora_target_options(${objects})
  target_compile_options(${objects} PRIVATE ${VELMORA_FUZZ_COVERAGE})
  velmora_unity(${objects})

  if(A_MODULE)
    add_library(${name} MODULE)
  else()
    add_library(${name} SHARED)
  endif()
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX VELMORA_OBJECTS ${objects})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LINKS} PRIVATE ${objects})
  install(TARGETS ${name} LIBRARY DESTINATION lib/velmora)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _velmora_hand_on_to_objects [[${name}]])")
endfunction()

# velmora_interface(NAME [LINKS ...]): a header-only target with include/ as its header folder; it holds
# declarations that two libraries share where both reach them downward.
function(velmora_interface name)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
  target_link_libraries(${name} INTERFACE ${A_LINKS})
endfunction()

# velmora_headers(NAME): NAME_headers, the public headers of the library NAME without its code, for a
# test double in tools/TestSupport that implements NAME's seams: the double links NAME_headers, and each
# test that links the double brings NAME's code itself (NAME_objects in NAME's own tests, the shared
# library elsewhere), so that no test holds two copies of NAME. LINKS: the libraries whose headers
# NAME's public headers include.
function(velmora_headers name)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  add_library(${name}_headers INTERFACE)
  target_include_directories(${name}_headers INTERFACE $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
  if(A_LINKS)
    target_link_libraries(${name}_headers INTERFACE ${A_LINKS})
  endif()
endfunction()

# What the CMakeLists gave NAME itself after velmora_library goes to NAME_objects, where it is compiled.
function(_velmora_hand_on_to_objects name)
  set(objects ${name}_objects)
  get_target_property(sources ${name} SOURCES)
  if(sources)
    target_sources(${objects} PRIVATE ${sources})
    set_property(TARGET ${name} PROPERTY SOURCES "")
  endif()
  get_target_property(public_links ${name} INTERFACE_LINK_LIBRARIES)
  get_target_property(links ${name} LINK_LIBRARIES)
  get_target_property(object_links ${objects} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(link STREQUAL objects OR link MATCHES "^::@" OR (object_links AND link IN_LIST object_links))
      continue()
    endif()
    if(public_links AND link IN_LIST public_links)
      target_link_libraries(${objects} PUBLIC ${link})
    else()
      target_link_libraries(${objects} PRIVATE ${link})
    endif()
  endforeach()
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(values ${name} ${property})
    get_target_property(present ${objects} ${property})
    foreach(value IN LISTS values)
      if(value AND NOT (present AND value IN_LIST present))
        set_property(TARGET ${objects} APPEND PROPERTY ${property} ${value})
      endif()
    endforeach()
  endforeach()
endfunction()

# velmora_test_headers(TARGET): TARGET's files compile against the precompiled header of GoogleTest and
# the standard headers tests use most, which tools/TestSupport's VelmoraTestHeaders builds once:
# parsing them took a third of a test file's compile time, and a header of its own per executable
# cost as much again.
function(velmora_test_headers target)
  target_precompile_headers(${target} REUSE_FROM VelmoraTestHeaders)
endfunction()

# velmora_test_options(TARGET): in an optimised build the deliverables' code is optimised as ./run.sh
# runs it, while a test's own code is not optimised: it checks, and GCC took 60 % longer over the test
# files at -O3 than at -O1, and 64 % longer at -O1 than at -O0 (895 against 544 CPU seconds).
# GCC's -Wshadow also counts a lambda's parameter that shadows a local of the test body; clang's, which
# the sanitizer build applies to the tests with warnings as errors, does not.
function(velmora_test_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)
  # SDL2's flags define _REENTRANT for some tests; every test defines it, so that one precompiled
  # header serves them all (GCC refuses a header built under other definitions). glibc ignores it.
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without a time stamp in the precompiled header, a rebuilt header of the same content keeps
    # ccache's hits.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 also reports bounds and string-copy faults inside libstdc++'s string concatenation for
    # correct callers (the test helpers that join paths and texts).
    target_compile_options(${target} PRIVATE -Wno-shadow -Wno-array-bounds -Wno-stringop-overflow
                                             -Wno-stringop-overread)
  endif()
endfunction()

# velmora_unity(TARGET): TARGET's files are compiled VELMORA_UNITY_BATCH at a time, each batch as one
# unit that includes them one after another (a unity build): the headers they share are parsed, and the
# templates they share instantiated, once per batch rather than once per file. That took four tenths
# off the test executables' compile and more than half off the libraries'. velmora_library's objects
# and velmora_tests' executables are built so. The files of a batch share one unit, so two files of
# one target must not define the same name at file scope, `static` or in an anonymous namespace, nor
# leave a `using namespace` at file scope that makes another file's name ambiguous: give such helpers
# names of their own, or, where a file cannot share a unit, keep it on its own with
#   set_source_files_properties(tests/ThatTest.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# after velmora_tests (or velmora_library); `set_target_properties(NAME_objects PROPERTIES
# UNITY_BUILD OFF)` compiles a whole library file by file. -DVELMORA_UNITY=OFF compiles every file on
# its own.
function(velmora_unity target)
  if(VELMORA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A batch includes its files, so GCC takes each for a header and reports every class that uses
      # a type of the file's anonymous namespace (a test's fixture); the warning is for headers that
      # several units include.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# velmora_tests_wanted(DELIVERABLE OUT): OUT is true when DELIVERABLE's test executables are built:
# with VELMORA_TESTS, and when VELMORA_TEST_DELIVERABLES lists deliverables, only for those. The
# optimised build of ./test.sh lists the one deliverable whose tests mean something only there (the
# heap policy, which the sanitizers' allocator does not take); the sanitizer build runs them all.
function(velmora_tests_wanted name out)
  set(wanted OFF)
  if(VELMORA_TESTS AND (NOT VELMORA_TEST_DELIVERABLES OR name IN_LIST VELMORA_TEST_DELIVERABLES))
    set(wanted ON)
  endif()
  set(${out} ${wanted} PARENT_SCOPE)
endfunction()

# velmora_tests(DELIVERABLE SOURCES ... [LINKS ...] [MEDIA_FIXTURES] [OWN_PROCESS Suite...]): the
# deliverable's one test executable, linking the deliverable's objects (not its shared library). Its
# tests carry the label DELIVERABLE (`ctest -L '^DELIVERABLE$'`); MEDIA_FIXTURES makes them require
# the media fixtures. Each test is a ctest entry of its own, while the tests share processes a shard at
# a time (tools/TestShards); the tests of the OWN_PROCESS suites (or single Suite.Name tests) run in a
# process each: list there, with the reason, a suite whose tests fail after another test of the
# process ran.
function(velmora_tests name)
  velmora_tests_wanted(${name} wanted)
  if(NOT wanted)
    return()
  endif()
  cmake_parse_arguments(A "MEDIA_FIXTURES" "" "SOURCES;LINKS;OWN_PROCESS" ${ARGN})
  add_executable(${name}_tests ${A_SOURCES})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                                   ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  set(deliverable ${name})
  if(TARGET ${name}_objects)
    set(deliverable ${name}_objects)
  endif()
  target_link_libraries(${name}_tests PRIVATE ${deliverable} ${A_LINKS} TestSupport GTest::gtest GTest::gmock)
  velmora_target_options(${name}_tests)
  velmora_test_headers(${name}_tests)
  velmora_test_options(${name}_tests)
  velmora_unity(${name}_tests)
  velmora_discover_tests(${name}_tests LABEL ${name} OWN_PROCESS ${A_OWN_PROCESS})
  if(A_MEDIA_FIXTURES)
    include(${CMAKE_SOURCE_DIR}/tools/MediaFixtures/MediaFixtures.cmake)
    velmora_require_media_fixtures(${name}_tests)
  endif()
endfunction()

# velmora_fuzzer(NAME SOURCES ... LINKS ... [CORPUS dir]): a libFuzzer target, built only with VELMORA_FUZZ.
# A fuzzer of a deliverable's internal code links NAME_objects of that deliverable rather than
# compiling its sources again.
function(velmora_fuzzer name)
  if(NOT VELMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LINKS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_compile_options(${name} PRIVATE ${VELMORA_FUZZ_COVERAGE})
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

# The build graph for scripts/check-deps.py: one block per target of the source tree with its kind,
# folder, sources, include folders and links, written to ${CMAKE_BINARY_DIR}/velmora-graph.txt when
# the top CMakeLists ends.
function(_velmora_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _velmora_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_velmora_write_graph)
  _velmora_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(content "source ${CMAKE_SOURCE_DIR}\n")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    string(APPEND content "target ${target}\ntype ${type}\ndir ${dir}\n")
    foreach(property SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES INCLUDE_DIRECTORIES
                     INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(values ${target} ${property})
      if(NOT values)
        set(values "")
      endif()
      string(REPLACE "\n" " " values "${values}")
      string(APPEND content "${property} ${values}\n")
    endforeach()
    string(APPEND content "end\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/velmora-graph.txt "${content}")
endfunction()
# The standard headers the tree's own code includes most, parsed once per build instead of once per
# unit: a library's batch of files spent four tenths of its compile parsing them (0.8 s of 2.1 s under
# clang, as much under GCC). A precompiled header serves only units compiled with the same
# code-generation flags (clang refuses any other), so the code falls into a few classes: libraries
# and their objects (position-independent) or programs (position-independent executables), each with
# the optimisation and fuzzer-coverage flags of its own, and one header is built per class that has
# code (by a target `VelmoraStandardHeaders_N`), then reused by every target of the class. -pthread is
# given to all of them, so that the libraries reached through the threads library do not make a class
# of their own (it only defines _REENTRANT, which glibc ignores). Tests have their own header
# (velmora_test_headers); targets that precompile headers themselves, or whose flags change
# floating-point code, are left alone. The headers are those cmake/StandardHeaders.h lists;
# -DVELMORA_STANDARD_HEADERS=OFF compiles without.
option(VELMORA_STANDARD_HEADERS "Compile the tree's own code against precompiled standard headers" ON)
function(_velmora_share_standard_headers)
  if(NOT VELMORA_STANDARD_HEADERS)
    return()
  endif()
  _velmora_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(classes "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(OBJECT_LIBRARY|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(sources ${target} SOURCES)
    if(own OR reused OR NOT sources OR NOT sources MATCHES "\\.(cpp|cc|cxx)(;|$)")
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT options)
      set(options "")
    endif()
    if(options MATCHES "-ffp-contract|fast-math")
      continue()
    endif()
    # The class: the kind of position independence and the flags that change code generation or the
    # predefined macros (GCC leaves __cpp_runtime_arrays out under -Wpedantic).
    set(flags "")
    foreach(option IN LISTS options)
      if(option MATCHES "^(-O[0-3s]|-fsanitize|-fno-sanitize|-Wpedantic$)|:-O[0-3s]>$")
        list(APPEND flags "${option}")
      endif()
    endforeach()
    set(kind library)
    if(type STREQUAL "EXECUTABLE")
      set(kind program)
    endif()
    list(JOIN flags " " key)
    set(key "${kind} ${key}")
    list(FIND classes "${key}" index)
    if(index EQUAL -1)
      list(LENGTH classes index)
      list(APPEND classes "${key}")
      set(owner VelmoraStandardHeaders_${index})
      if(kind STREQUAL "program")
        add_executable(${owner} ${CMAKE_SOURCE_DIR}/cmake/StandardHeaders.cpp)
      else()
        add_library(${owner} OBJECT ${CMAKE_SOURCE_DIR}/cmake/StandardHeaders.cpp)
      endif()
      # The owner's flags are the class's alone (not the folder's defaults, which a target may drop).
      set_target_properties(${owner} PROPERTIES EXCLUDE_FROM_ALL ON COMPILE_OPTIONS "${flags};-pthread")
      if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # Without a time stamp in the header, a rebuilt header of the same content keeps ccache's hits.
        target_compile_options(${owner} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>)
      endif()
      target_precompile_headers(${owner} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/StandardHeaders.h>")
    endif()
    target_compile_options(${target} PRIVATE -pthread)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC 12 at -O3 then reports bounds and string-copy faults inside libstdc++'s string
      # concatenation for correct callers, as it does for the tests (velmora_test_options): the
      # header's code no longer counts as a system header's there.
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
    target_precompile_headers(${target} REUSE_FROM VelmoraStandardHeaders_${index})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _velmora_share_standard_headers)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _velmora_write_graph)

include(${CMAKE_CURRENT_LIST_DIR}/PngResources.cmake)
if(VELMORA_TESTS)
  include(${CMAKE_SOURCE_DIR}/tools/TestShards/TestShards.cmake)
endif()

# velmora_plugin_module(NAME EXPORTS ... [OUTPUT_DIRECTORY dir]): finishes the MODULE library NAME as a
# plug-in the suite loads by file name: no "lib" prefix, a version script that keeps every symbol but
# the EXPORTS inside it (hidden visibility alone leaves the standard library's template instances
# visible), built into the build tree's plug-in folder (lib/velmora/TransitionPlugins, and installed
# there) unless another folder is given; installed, it finds the suite's libraries one folder up.
function(velmora_plugin_module name)
  cmake_parse_arguments(A "" "OUTPUT_DIRECTORY" "EXPORTS" ${ARGN})
  velmora_target_options(${name})
  list(JOIN A_EXPORTS ";\n    " export_lines)
  set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  file(WRITE ${version_script} "{\n  global:\n    ${export_lines};\n  local:\n    *;\n};\n")
  target_link_options(${name} PRIVATE "LINKER:--version-script=${version_script}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${version_script})
  if(NOT A_OUTPUT_DIRECTORY)
    set(A_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/velmora/TransitionPlugins)
    install(TARGETS ${name} LIBRARY DESTINATION lib/velmora/TransitionPlugins)
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY}
                        INSTALL_RPATH "$ORIGIN/..")
endfunction()
