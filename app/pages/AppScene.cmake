# Data/App.xml of the build tree's data folder: the stage's head, each page's scene fragment, the tail.
# Beside it Data/App.manifest, the shell's and each page's manifest joined, which the test
# ReelcraftScene.App checks against the joined scene file with tools/SceneCheck.
# Each page's fragment is first written into the build's scenes/ folder with the pieces it includes
# (scenes/Gauges.xml: the gauges every page shows); the page tests read the fragments from there.
set(page_scene_names TopPage MenuThemePage StillEditPage MenuEditPage BurnDVDPage HDVProject MovieEditPage
    MovieCapturePage)
set(page_scene_pieces ${CMAKE_SOURCE_DIR}/app/pages/scenes/Gauges.xml)
set(app_scene_parts ${CMAKE_SOURCE_DIR}/app/shell/scenes/App.head.xml)
foreach(page IN LISTS page_scene_names)
  set(fragment_in ${CMAKE_SOURCE_DIR}/app/pages/scenes/${page}.xml)
  set(fragment_out ${CMAKE_BINARY_DIR}/scenes/${page}.xml)
  add_custom_command(
    OUTPUT ${fragment_out}
    COMMAND ${CMAKE_COMMAND} -DIN=${fragment_in} -DOUT=${fragment_out}
            -P ${CMAKE_SOURCE_DIR}/app/pages/ExpandScene.cmake
    DEPENDS ${fragment_in} ${page_scene_pieces} ${CMAKE_SOURCE_DIR}/app/pages/ExpandScene.cmake
    COMMENT "Writing the ${page} scene fragment"
    VERBATIM)
  list(APPEND app_scene_parts ${fragment_out})
endforeach()
list(APPEND app_scene_parts ${CMAKE_SOURCE_DIR}/app/shell/scenes/App.tail.xml)
set(app_manifest_parts
    ${CMAKE_SOURCE_DIR}/app/shell/scenes/App.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/Gauges.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/TopPage.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/MenuThemePage.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/StillEditPage.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/MenuEditPage.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/BurnDVDPage.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/HDVProject.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/MovieEditPage.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/MovieCapturePage.manifest)
set(app_scene_out ${CMAKE_BINARY_DIR}/share/velmora/Data/App.xml)
set(app_manifest_out ${CMAKE_BINARY_DIR}/share/velmora/Data/App.manifest)
add_custom_command(
  OUTPUT ${app_scene_out}
  COMMAND ${CMAKE_COMMAND} -DOUT=${app_scene_out} "-DPARTS=${app_scene_parts}"
          -P ${CMAKE_SOURCE_DIR}/app/pages/JoinScene.cmake
  DEPENDS ${app_scene_parts} ${CMAKE_SOURCE_DIR}/app/pages/JoinScene.cmake
  COMMENT "Joining the main window's scene file"
  VERBATIM)
add_custom_command(
  OUTPUT ${app_manifest_out}
  COMMAND ${CMAKE_COMMAND} -DOUT=${app_manifest_out} "-DPARTS=${app_manifest_parts}"
          -P ${CMAKE_SOURCE_DIR}/app/pages/JoinScene.cmake
  DEPENDS ${app_manifest_parts} ${CMAKE_SOURCE_DIR}/app/pages/JoinScene.cmake
  COMMENT "Joining the main window's scene manifest"
  VERBATIM)
add_custom_target(reelcraft_scene ALL DEPENDS ${app_scene_out} ${app_manifest_out})
if(TARGET ReelcraftPages_tests)
  add_dependencies(ReelcraftPages_tests reelcraft_scene)
endif()

if(VELMORA_TESTS)
  add_test(NAME ReelcraftScene.App COMMAND SceneCheck ${app_scene_out} ${app_manifest_out})
  set_tests_properties(ReelcraftScene.App PROPERTIES LABELS "ReelcraftPages;SceneCheck")
endif()
