# Data/App.xml of the build tree's data folder: the stage's head, each page's scene fragment, the tail.
# Beside it Data/App.manifest, the shell's and each page's manifest joined, which the test
# ReelcraftScene.App checks against the joined scene file with tools/SceneCheck.
set(app_scene_parts
    ${CMAKE_SOURCE_DIR}/app/shell/scenes/App.head.xml
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/TopPage.xml
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/MenuThemePage.xml
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/BurnDVDPage.xml
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/HDVProject.xml
    ${CMAKE_SOURCE_DIR}/app/shell/scenes/App.tail.xml)
set(app_manifest_parts
    ${CMAKE_SOURCE_DIR}/app/shell/scenes/App.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/TopPage.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/MenuThemePage.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/BurnDVDPage.manifest
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/HDVProject.manifest)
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

if(VELMORA_TESTS)
  add_test(NAME ReelcraftScene.App COMMAND SceneCheck ${app_scene_out} ${app_manifest_out})
  set_tests_properties(ReelcraftScene.App PROPERTIES LABELS "ReelcraftPages;SceneCheck")
endif()
