# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the resources of the built Windows executable back: the version
# 1.0.0.0 with its Russian block and its copyright, the icon and the manifest (per-monitor DPI
# awareness v2, common controls 6, asInvoker).
# -D WRESTOOL=... -D EXE=...
execute_process(COMMAND ${WRESTOOL} --list ${EXE} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
foreach(type "--type=14" "--type=16" "--type=24")
    string(FIND "${listing}" "${type}" at)
    if(failed OR at EQUAL -1)
        message(FATAL_ERROR "the exe lacks resources of ${type}:\n${listing}")
    endif()
endforeach()

get_filename_component(folder ${EXE} DIRECTORY)
execute_process(COMMAND ${WRESTOOL} --extract --raw --type=16 --output=${folder}/version.res ${EXE})
file(READ ${folder}/version.res hex HEX)
# VS_FIXEDFILEINFO, little-endian: the signature FEEF04BD, the structure's
# version, then file and product version 1.0.0.0, each as 0x00010000 and 0.
string(FIND "${hex}" "bd04effe0000010000000100000000000000010000000000" at)
if(at EQUAL -1)
    message(FATAL_ERROR "no fixed file version 1.0.0.0 in the version resource")
endif()
# "LegalCopyright", in UTF-16LE: the copyright and the licence.
string(FIND "${hex}" "4c006500670061006c0043006f0070007900720069006700680074" at)
if(at EQUAL -1)
    message(FATAL_ERROR "no LegalCopyright in the version resource")
endif()
# "041904B0", the Russian block, in UTF-16LE.
string(FIND "${hex}" "300034003100390030003400420030" at)
if(at EQUAL -1)
    message(FATAL_ERROR "no Russian block 041904B0 in the version resource")
endif()

execute_process(COMMAND ${WRESTOOL} --extract --raw --type=24 ${EXE} OUTPUT_VARIABLE manifest)
foreach(expected "PerMonitorV2" "Microsoft.Windows.Common-Controls" "asInvoker" "<longPathAware")
    string(FIND "${manifest}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the manifest lacks ${expected}:\n${manifest}")
    endif()
endforeach()
message(STATUS "${EXE}: version 1.0.0.0 (Russian block), icon and manifest present")
