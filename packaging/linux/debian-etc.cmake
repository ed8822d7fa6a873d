# Run by CPack in the staging folder: the Debian package's settings file belongs in /etc, not
# under the package's prefix /usr.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(staged ${CPACK_TEMPORARY_DIRECTORY})
    if(EXISTS ${staged}/usr/etc)
        file(RENAME ${staged}/usr/etc ${staged}/etc)
    endif()
endif()
