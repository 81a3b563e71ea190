# SPDX-License-Identifier: GPL-3.0-or-later
# The program's source as a .tar.xz, for the Windows packages to carry
# beside the exe (GPL-3 section 6): the files version control keeps, as they
# are in the working tree, and new ones it does not ignore; without version
# control, every file but build folders. The same bytes for the same source.
# -D SOURCE=... -D ARCHIVE=... -D PREFIX=<folder name inside the archive>
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${SOURCE}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} ls-files --cached --others --exclude-standard
        OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "git ls-files failed in ${SOURCE}")
    endif()
    string(REPLACE "\n" ";" files "${listed}")
else()
    file(GLOB_RECURSE all RELATIVE ${SOURCE} ${SOURCE}/*)
    set(files)
    foreach(file ${all})
        string(REGEX MATCH "^[^/]+" top "${file}")
        if(NOT EXISTS ${SOURCE}/${top}/CMakeCache.txt AND NOT top MATCHES "^(obj-.*|\\.cache)$")
            list(APPEND files ${file})
        endif()
    endforeach()
endif()
# Removed from the working tree, not yet from version control: not there.
set(present)
foreach(file ${files})
    if(EXISTS ${SOURCE}/${file} AND NOT IS_DIRECTORY ${SOURCE}/${file})
        list(APPEND present ${file})
    endif()
endforeach()
list(SORT present)
string(REPLACE ";" "\n" list "${present}")
file(WRITE ${ARCHIVE}.files "${list}\n")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
    set(epoch 0)
endif()
execute_process(COMMAND tar --transform=s,^,${PREFIX}/, --sort=name --owner=0 --group=0 --numeric-owner
                        --mtime=@${epoch} --mode=u+rw,go=rX -cf ${ARCHIVE}.tar
                        -C ${SOURCE} --verbatim-files-from --files-from=${ARCHIVE}.files
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "tar failed")
endif()
execute_process(COMMAND xz -9 --force --threads=1 ${ARCHIVE}.tar RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "xz failed")
endif()
file(RENAME ${ARCHIVE}.tar.xz ${ARCHIVE})
file(REMOVE ${ARCHIVE}.files)
