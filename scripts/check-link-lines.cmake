# Fails when a link line of the build names a folder of the build tree by -L: CMake writes a
# library of the build tree that way only while its file is not built yet, so the first CMake
# run after the build changes the line and links the deliverable again.
#   cmake -DBUILD_DIR=<build folder> -P scripts/check-link-lines.cmake
file(STRINGS ${BUILD_DIR}/build.ninja lines REGEX "^build |^  LINK_PATH = ")
set(target "")
set(found "")
foreach(line IN LISTS lines)
    if(line MATCHES "^build ([^:]+):")
        set(target ${CMAKE_MATCH_1})
    else()
        string(FIND "${line}" "-L${BUILD_DIR}" at)
        if(at GREATER_EQUAL 0)
            list(APPEND found "${target}: ${line}")
        endif()
    endif()
endforeach()
if(found)
    list(JOIN found "\n" text)
    message(FATAL_ERROR "Linked from the build tree by -L (a library named by a bare path):\n${text}")
endif()
