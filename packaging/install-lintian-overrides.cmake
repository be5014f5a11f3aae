# Run by CPack while it stages the package: installs the notes for Debian's package checker. Like
# every install step, file(INSTALL) writes under the staging tree that DESTDIR names; it is given
# its mode, which it would otherwise copy from the clone and so from the umask of the one who
# cloned it.
file(INSTALL "${CPACK_ORVIK_LINTIAN_OVERRIDES}"
    DESTINATION "${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides"
    RENAME orvik
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
        WORLD_EXECUTE)
