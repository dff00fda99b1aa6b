# The Debian package, made in a build directory by `cpack -G DEB`: everything
# `cmake --install` installs, under /usr, with the dependencies dpkg-shlibdeps finds in
# the programs, stripped, the manual pages compressed and the licence as the package's
# copyright file, as Debian's policy asks (lintian checks it; tests/install/package_test.sh).
include(GNUInstallDirs)

# The licence, in Debian's machine-readable copyright format. Installed by
# `cmake --install` too, which puts it where a package's is.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Velloquin

Files: *
Copyright: 2026 the Velloquin developers
License: Expat
 ${licence}
")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velloquin)

set(CPACK_PACKAGE_NAME velloquin)
set(CPACK_PACKAGE_VENDOR "the Velloquin developers")
set(CPACK_PACKAGE_CONTACT "Velloquin developers <velloquin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for fixed-layout 16 x 16 bitmap fonts")
# CPack puts the summary first and indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velloquin edits the pixels and widths of a font of 241 characters of at most
16 x 16 pixels, in place in its file. The package holds the editor, velloquin,
and its command-line companion, velloquin-font, which makes, shows, draws and
edits fonts and converts them from and to BDF, PSF console fonts, GNU Unifont
hex, TrueType outlines, C headers and PNG pictures, and to OpenType bitmap fonts
and WOFF2.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# A package's changelog, which Debian's policy asks for; the pre-build script puts it
# beside the copyright file, compressed.
string(TIMESTAMP changelogDate "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/changelog.Debian
"velloquin (${PROJECT_VERSION}-1) unstable; urgency=medium

  * Velloquin ${PROJECT_VERSION}, packaged by CPack from the source tree.

 -- ${CPACK_PACKAGE_CONTACT}  ${changelogDate}
")
set(CPACK_VELLOQUIN_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.Debian)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPackageFiles.cmake)
include(CPack)
