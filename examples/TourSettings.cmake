# The settings a tour runs with, all under one work folder: a registry folder whose machine settings
# name the fixture menu themes (written by the ThemeFixtures program), and a temporary folder.
# include(TourSettings.cmake) then tour_settings(<ThemeFixtures> <work folder>) in a cmake -P script.
function(tour_settings themes work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/registry ${work}/tmp)
  execute_process(COMMAND ${themes} ${work}/themes RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fixture themes cannot be written: ${errors}")
  endif()
  file(WRITE ${work}/registry/machine.reg "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme]\n"
    "\"ThemeFolder\"=\"${work}/themes\"\n\"ThemeCategoryXmlFileName\"=\"ThemeDescription.xml\"\n\n")
  set(ENV{VELMORA_REGISTRY_DIR} ${work}/registry)
  set(ENV{TMPDIR} ${work}/tmp)
endfunction()
