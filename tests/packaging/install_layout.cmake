# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks that the program, its
# desktop entry, icons and documents land in the standard places, each
# component on its own too, and that the man pages name files the install
# has (the licence and the guide), at the prefix the build was configured
# for.
# -D BUILD=... -D PREFIX=... -D CONFIGURED_PREFIX=...
function(install_into prefix)
    file(REMOVE_RECURSE ${prefix})
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} ${ARGN}
        RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
        message(FATAL_ERROR "cmake --install ${ARGN} failed")
    endif()
endfunction()

function(expect_installed prefix)
    foreach(file ${ARGN})
        if(NOT EXISTS ${prefix}/${file})
            message(FATAL_ERROR "not installed: ${file}")
        endif()
    endforeach()
endfunction()

set(runtime
    bin/htmlpage
    share/applications/ru.htmlpage.htmlpage.desktop
    share/metainfo/ru.htmlpage.htmlpage.metainfo.xml
    share/icons/hicolor/scalable/apps/htmlpage.svg)
foreach(size 16 24 32 48 64 128 256)
    list(APPEND runtime share/icons/hicolor/${size}x${size}/apps/htmlpage.png)
endforeach()
set(documentation
    share/man/man1/htmlpage.1
    share/man/ru/man1/htmlpage.1
    share/doc/htmlpage/README.ru.md
    share/doc/htmlpage/NEWS.md
    share/doc/htmlpage/COPYING
    share/doc/htmlpage/docs/screenshot.png
    share/doc/htmlpage/docs/screenshot-opened.png)

install_into(${PREFIX})
expect_installed(${PREFIX} ${runtime} ${documentation})
if(EXISTS ${PREFIX}/share/doc/htmlpage/README.md)
    message(FATAL_ERROR "the developers' README.md is installed as a user's document")
endif()

# The files each man page names under the prefix (the licence and the
# guide), as this install lays them out.
string(LENGTH "${CONFIGURED_PREFIX}/" length)
foreach(page share/man/man1/htmlpage.1 share/man/ru/man1/htmlpage.1)
    file(STRINGS ${PREFIX}/${page} named REGEX "^\\.IR? ${CONFIGURED_PREFIX}/")
    list(LENGTH named count)
    if(count LESS 2)
        message(FATAL_ERROR "${page} names ${count} installed files, not the licence and the guide")
    endif()
    foreach(line ${named})
        string(REGEX REPLACE "^\\.IR? ([^ ]+).*" "\\1" path "${line}")
        string(SUBSTRING "${path}" ${length} -1 below)
        if(NOT EXISTS ${PREFIX}/${below})
            message(FATAL_ERROR "${page} names ${path}, which the install does not have")
        endif()
    endforeach()
endforeach()

# Each component alone.
install_into(${PREFIX}-runtime --component Runtime)
expect_installed(${PREFIX}-runtime ${runtime})
if(EXISTS ${PREFIX}-runtime/share/man)
    message(FATAL_ERROR "the Runtime component installs documentation")
endif()
install_into(${PREFIX}-documentation --component Documentation)
expect_installed(${PREFIX}-documentation ${documentation})
if(EXISTS ${PREFIX}-documentation/bin)
    message(FATAL_ERROR "the Documentation component installs the program")
endif()
file(REMOVE_RECURSE ${PREFIX}-runtime ${PREFIX}-documentation)
message(STATUS "installed, whole and by component: ${runtime} ${documentation}")
