# Installs the build into a fresh folder and checks that everything is where
# it belongs: the program in its own folder with its help file as it reads
# it there, the link in bin/, the desktop entry, the icons, the metainfo and
# the manual pages.
# -DBUILD=<build folder> -DPREFIX=<empty folder to install into>
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected lib/pictavo/pictavo share/pictavo/Pictavo.hlp share/applications/pictavo.desktop
             share/man/man1/pictavo.1 share/man/ja/man1/pictavo.1)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/pictavo.png)
endforeach()
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path} OR IS_SYMLINK ${PREFIX}/${path})
    message(FATAL_ERROR "not installed as a file: ${path}")
  endif()
endforeach()
file(GLOB metainfo ${PREFIX}/share/metainfo/*.metainfo.xml)
if(NOT metainfo)
  message(FATAL_ERROR "no metainfo installed")
endif()
# The links resolve (relative, so they hold wherever the prefix lies).
foreach(link bin/pictavo lib/pictavo/Pictavo.hlp)
  file(READ_SYMLINK ${PREFIX}/${link} target)
  if(IS_ABSOLUTE "${target}" OR NOT EXISTS ${PREFIX}/${link})
    message(FATAL_ERROR "${link} is not a relative link to an installed file: ${target}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/pictavo.desktop entry)
if(NOT entry MATCHES "Exec=pictavo %F" OR NOT entry MATCHES "Icon=pictavo")
  message(FATAL_ERROR "the desktop entry does not start pictavo on files with its icon")
endif()
file(REMOVE_RECURSE ${PREFIX})
