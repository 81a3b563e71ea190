# Run by cpack once the package is made: CPack compresses the control
# member with gzip whatever it is told; dpkg-deb makes both members with xz,
# as Debian's own packages are. Files, owners and times stay as they were
# (SOURCE_DATE_EPOCH, set by reproducible.cmake, still holds).
foreach(deb ${CPACK_PACKAGE_FILES})
    set(tree ${deb}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${deb}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
