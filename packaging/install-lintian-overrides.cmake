# Run by CPack while it stages the package: installs the notes for Debian's package checker. Like
# every install step, file(INSTALL) writes under the staging tree that DESTDIR names.
file(INSTALL "${CPACK_ORVIK_LINTIAN_OVERRIDES}"
    DESTINATION "${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides"
    RENAME orvik)
