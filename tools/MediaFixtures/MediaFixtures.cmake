# What a test executable that reads media fixtures uses: the fixture folder and the ctest fixture.
include_guard(GLOBAL)

set(VELMORA_MEDIA_FIXTURES_DIR ${CMAKE_BINARY_DIR}/media-fixtures CACHE INTERNAL "The generated media fixtures")

# velmora_require_media_fixtures(TARGET): TARGET (a velmora_tests executable) learns the folder as
# VELMORA_MEDIA_FIXTURES_DIR, and every test ctest discovers in it requires the MediaFixtures fixture,
# whose step ctest then runs first also when only these tests are chosen (`ctest -L <Deliverable>`).
# Building TARGET builds the generator too.
function(velmora_require_media_fixtures target)
  add_dependencies(${target} MediaFixtures)
  target_compile_definitions(${target} PRIVATE VELMORA_MEDIA_FIXTURES_DIR="${VELMORA_MEDIA_FIXTURES_DIR}")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tools/MediaFixtures/include)
  # The discovered tests exist only when ctest runs; their names are then in ${target}_TESTS, so a
  # ctest include file that runs after the discovery's own one sets the property on all of them.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_media_fixtures.cmake)
  file(WRITE ${script}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES FIXTURES_REQUIRED MediaFixtures)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
