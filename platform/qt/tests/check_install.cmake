# Installs the build into a fresh folder and checks that the program, its
# help file beside it, the desktop entry and the icon are where they belong.
# -DBUILD=<build folder> -DPREFIX=<empty folder to install into>
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/pictavo bin/Pictavo.hlp share/applications/pictavo.desktop
             share/icons/hicolor/32x32/apps/pictavo.png)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/pictavo.desktop entry)
if(NOT entry MATCHES "Exec=pictavo" OR NOT entry MATCHES "Icon=pictavo")
  message(FATAL_ERROR "the desktop entry does not start pictavo with its icon")
endif()
file(REMOVE_RECURSE ${PREFIX})
