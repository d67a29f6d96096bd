# Data/App.xml of the build tree's data folder: the stage's head, each page's scene fragment, the tail.
set(app_scene_parts
    ${CMAKE_SOURCE_DIR}/app/shell/scenes/App.head.xml
    ${CMAKE_SOURCE_DIR}/app/pages/scenes/TopPage.xml
    ${CMAKE_SOURCE_DIR}/app/shell/scenes/App.tail.xml)
set(app_scene_out ${CMAKE_BINARY_DIR}/share/velmora/Data/App.xml)
add_custom_command(
  OUTPUT ${app_scene_out}
  COMMAND ${CMAKE_COMMAND} -DOUT=${app_scene_out} "-DPARTS=${app_scene_parts}"
          -P ${CMAKE_SOURCE_DIR}/app/pages/JoinScene.cmake
  DEPENDS ${app_scene_parts} ${CMAKE_SOURCE_DIR}/app/pages/JoinScene.cmake
  COMMENT "Joining the main window's scene file"
  VERBATIM)
add_custom_target(reelcraft_scene ALL DEPENDS ${app_scene_out})
