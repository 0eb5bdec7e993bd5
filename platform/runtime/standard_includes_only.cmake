# Run by the build before the run time and the program's code compile (see
# their CMakeLists.txt): they include their own headers and the C++ standard
# library only, so they know no operating system (POSIX headers live in
# platform/posix) and no toolkit. The run time's tests may include GoogleTest
# besides; the program's tests anything (they make unreadable files and the
# like). A standard header is a bare lower-case name: <vector>, <cerrno>;
# anything with a dot or a slash is not.
#   -DFOLDERS=a|b   the folders checked       -DWHAT=...  what they are, for the message
#   -DTESTS_ANY=ON  tests may include anything
#   -DREFUSED=app/  no file, tests included, includes a header of that folder
string(REPLACE "|" ";" folders "${FOLDERS}")
set(sources "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found ${folder}/*.h ${folder}/*.cpp)
  list(APPEND sources ${found})
endforeach()
set(faults "")
foreach(source IN LISTS sources)
  if(REFUSED)
    file(STRINGS ${source} upward REGEX "^[ \t]*#[ \t]*include[ \t]*\"${REFUSED}")
    foreach(line IN LISTS upward)
      string(APPEND faults "\n  ${source}: ${line} (a layer above)")
    endforeach()
  endif()
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^<]*<([^>]*)>.*$" "\\1" header "${line}")
    if(header MATCHES "^[a-z_]+$")
      continue()
    endif()
    if(source MATCHES "/tests/" AND (TESTS_ANY OR header MATCHES "^gtest/"))
      continue()
    endif()
    string(APPEND faults "\n  ${source}: <${header}>")
  endforeach()
endforeach()
if(faults)
  if(REFUSED)
    set(beyond " and nothing of ${REFUSED}")
  endif()
  message(FATAL_ERROR "${WHAT} includes only the C++ standard library${beyond}; "
                      "move what needs these headers to a platform part of its own:${faults}")
endif()
file(TOUCH ${STAMP})
