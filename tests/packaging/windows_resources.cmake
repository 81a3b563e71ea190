# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the Windows resource script with MinGW's windres, then reads the
# result back and checks that version, icon and manifest are in it.
# -D WINDRES=... -D RC=... -D OUT=...
set(preprocess
    --preprocessor=cpp
    --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED
    --preprocessor-arg=-D_WIN32 --preprocessor-arg=-D_WIN64
    -I /usr/x86_64-w64-mingw32/include)
execute_process(COMMAND ${WINDRES} ${preprocess} -i ${RC} -O res -o ${OUT}
    RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
    message(FATAL_ERROR "windres could not compile ${RC}:\n${errors}")
endif()
execute_process(COMMAND ${WINDRES} -J res -i ${OUT} -O rc
    OUTPUT_VARIABLE resources RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "windres could not read back ${OUT}")
endif()
foreach(expected
        "FILEVERSION 1, 0, 0, 0"
        "PRODUCTVERSION 1, 0, 0, 0"
        "VALUE \"Translation\", 0x419, 1200"
        "RT_GROUP_ICON"
        "RT_MANIFEST"
        "PerMonitorV2"
        "Microsoft.Windows.Common-Controls"
        "level=\"\"asInvoker\"\"")
    string(FIND "${resources}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the compiled resources lack ${expected}")
    endif()
endforeach()
message(STATUS "resources compiled: version 1.0.0.0, icon and manifest present")
