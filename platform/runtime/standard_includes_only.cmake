# Run by the build before the run time compiles (see CMakeLists.txt): the run
# time includes its own headers and the C++ standard library only, so it knows
# no operating system (POSIX headers live in platform/posix) and no toolkit.
# Its tests may include GoogleTest besides. A standard header is a bare
# lower-case name: <vector>, <cerrno>; anything with a dot or a slash is not.
file(GLOB_RECURSE sources ${FOLDER}/*.h ${FOLDER}/*.cpp)
set(faults "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^<]*<([^>]*)>.*$" "\\1" header "${line}")
    if(header MATCHES "^[a-z_]+$")
      continue()
    endif()
    if(source MATCHES "/tests/" AND header MATCHES "^gtest/")
      continue()
    endif()
    file(RELATIVE_PATH where ${FOLDER} ${source})
    string(APPEND faults "\n  ${where}: <${header}>")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "The run time includes only the C++ standard library; "
                      "move what needs these headers to a platform part of its own:${faults}")
endif()
file(TOUCH ${STAMP})
