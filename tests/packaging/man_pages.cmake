# SPDX-License-Identifier: GPL-3.0-or-later
# Renders each man page as man does, and fails on any warning.
# -D MAN=<man> -D PAGES=<page;page>
foreach(page ${PAGES})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
                            ${MAN} --warnings -E UTF-8 -l ${page}
        RESULT_VARIABLE failed OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
    if(failed OR NOT warnings STREQUAL "" OR NOT text MATCHES "htmlpage")
        message(FATAL_ERROR "${page}: ${warnings}")
    endif()
endforeach()
message(STATUS "rendered without warnings: ${PAGES}")
