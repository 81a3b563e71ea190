# The flags of a Release build, the one users run and the Debian package
# ships: hardened as Debian builds its own packages, and reproducible, so
# that two builds of one commit give the same bytes.

if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
endif()

# No build folder's path in the binary: its debug information would differ
# between two folders, and the Build ID with it.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

if(WIN32)
    # What MinGW-w64 offers: stack protector (libssp), _FORTIFY_SOURCE (its
    # own, also in libssp), high-entropy ASLR, a relocatable image and DEP.
    add_compile_options(-fstack-protector-strong)
    add_compile_definitions(_FORTIFY_SOURCE=2)
    add_link_options(-fstack-protector-strong -Wl,--high-entropy-va -Wl,--dynamicbase -Wl,--nxcompat)
    return()
endif()

# Debian's own flags with every hardening feature: stack protector strong,
# _FORTIFY_SOURCE, RELRO with immediate binding, PIE; and stack clash
# protection, which Debian 12's dpkg-buildflags does not add yet (Debian 13
# does). They replace CMake's -O3 with Debian's -O2.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE ${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(CMAKE_CXX_FLAGS_RELEASE "${CPPFLAGS} ${CXXFLAGS} -fstack-clash-protection -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "${LDFLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE "${LDFLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE "${LDFLAGS}")
