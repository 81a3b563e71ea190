# Read by cpack as it makes the package: without SOURCE_DATE_EPOCH set, the
# time of the last commit stands for it, so that every file in the package
# has the same time in any build of that commit, as a reproducible build
# wants.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CMAKE_CURRENT_LIST_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR epoch STREQUAL "")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set, and there is no commit to take it from")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
