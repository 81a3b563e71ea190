# Makes the Debian package from the build and checks it as Debian's tools
# see it: control fields, the files it installs, and lintian (no errors).
# -D BUILD=<build folder> -D OUT=<scratch folder> -D LINTIAN=<lintian>
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -G DEB -B ${OUT} --config ${BUILD}/CPackConfig.cmake
    RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB deb ${OUT}/*.deb)
if(failed OR NOT deb)
    message(FATAL_ERROR "cpack made no package:\n${log}")
endif()
get_filename_component(name ${deb} NAME)
if(NOT name MATCHES "^htmlpage_1\\.0\\.0\\.0_[a-z0-9]+\\.deb$")
    message(FATAL_ERROR "package named ${name}")
endif()

function(field key pattern)
    execute_process(COMMAND dpkg-deb -f ${deb} ${key} OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT value MATCHES "${pattern}")
        message(FATAL_ERROR "${key}: '${value}' does not match '${pattern}'")
    endif()
endfunction()
field(Package "^htmlpage$")
field(Version "^1\\.0\\.0\\.0$")
field(Maintainer "^[^<]+ <[^@>]+@[^>]+>$")
field(Section "^web$")
field(Priority "^optional$")
field(Depends "libqt6widgets6.*libc6|libc6.*libqt6widgets6")
field(Recommends "^qt6-translations-l10n, qt6-wayland$")
field(Description "^put a static HTML page together by hand\n [^\n]+\n")

# English only: translations reach Debian through its own channel.
execute_process(COMMAND dpkg-deb -f ${deb} Description OUTPUT_VARIABLE description)
string(REGEX MATCH "[^ -~\n]+" foreign "${description}")
if(foreign)
    message(FATAL_ERROR "Description is not plain English: '${foreign}'")
endif()
# Members compressed as dpkg-deb does by default.
execute_process(COMMAND ar t ${deb} OUTPUT_VARIABLE members)
if(NOT members STREQUAL "debian-binary\ncontrol.tar.xz\ndata.tar.xz\n")
    message(FATAL_ERROR "members: ${members}")
endif()

execute_process(COMMAND dpkg-deb -c ${deb} OUTPUT_VARIABLE listing)
foreach(file
        ./usr/bin/htmlpage
        ./usr/share/applications/ru.htmlpage.htmlpage.desktop
        ./usr/share/icons/hicolor/48x48/apps/htmlpage.png
        ./usr/share/icons/hicolor/scalable/apps/htmlpage.svg
        ./usr/share/metainfo/ru.htmlpage.htmlpage.metainfo.xml
        ./usr/share/man/man1/htmlpage.1.gz
        ./usr/share/man/ru/man1/htmlpage.1.gz
        ./usr/share/doc/htmlpage/copyright
        ./usr/share/doc/htmlpage/changelog.gz
        ./usr/share/doc/htmlpage/README.md
        ./usr/share/doc/htmlpage/README.ru.md
        ./usr/share/doc/htmlpage/docs/screenshot.png)
    string(REPLACE "." "\\." pattern "${file}")
    if(NOT listing MATCHES " ${pattern}\n")
        message(FATAL_ERROR "not in the package: ${file}\n${listing}")
    endif()
endforeach()
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
foreach(entry ${entries})
    if(NOT entry MATCHES "^[-d]r[-w][-x]r-[-x]r-[-x] root/root ")
        message(FATAL_ERROR "not owned by root, or writable by others: ${entry}")
    endif()
endforeach()

execute_process(COMMAND ${LINTIAN} --fail-on error --tag-display-limit 0 ${deb}
    RESULT_VARIABLE failed OUTPUT_VARIABLE report ERROR_VARIABLE report)
message(STATUS "lintian:\n${report}")
if(NOT failed EQUAL 0)
    message(FATAL_ERROR "lintian reports errors, or did not run (${failed})")
endif()
message(STATUS "${name}: control fields and files as expected; lintian ran and found no errors")
