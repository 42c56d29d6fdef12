# One Debian package (cpack -G DEB in the build folder): the program and the installer's
# Stavel.ini in one folder, the desktop's entry and icons under /usr/share, a link in /usr/bin,
# and maintainer scripts that send the install and uninstall reports. Build it with the update
# check off (the "package" preset): the package manager owns the installed files.

set(VELKORA_PACKAGE_MAINTAINER "Velkora client developers <client@velkora.invalid>"
    CACHE STRING "The Debian package's maintainer")

# The maintainer scripts, from one template. The install report goes after the first
# configuration only (no version configured before); the uninstall report before the files go on
# removal only: an upgrade runs postinst with the old version and prerm with "upgrade".
set(package_scripts ${CMAKE_BINARY_DIR}/packaging/deb)
foreach(script postinst prerm)
    if(script STREQUAL "postinst")
        set(WHY "After the files are in place: the install report, on the first configuration only.")
        set(WHEN "[ \"$1\" = configure ] && [ -z \"$2\" ]")
        set(SWITCH /setupsucc)
    else()
        set(WHY "Before the files go: the uninstall report, on removal only.")
        set(WHEN "[ \"$1\" = remove ]")
        set(SWITCH /uninstallsucc)
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/maintainer-script.in
                   ${package_scripts}/${script} @ONLY)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})  # all four parts, as the client reports it
set(CPACK_PACKAGE_VENDOR Velkora)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for the browser game Velkora")
set(CPACK_PACKAGE_CONTACT "${VELKORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program opens libcurl (the OpenSSL flavour, libcurl.so.4) and libcrypto (libcrypto.so.3) at
# run time, so dpkg-shlibdeps does not see them; the versions are the oldest the program works
# with (CURLOPT_QUICK_EXIT, OpenSSL 3's EVP). dpkg-shlibdeps's findings are added to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.87.0), libssl3 (>= 3.0.0)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${package_scripts}/postinst ${package_scripts}/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The installed program carries no debug information, whatever the build type.
set(CPACK_STRIP_FILES ON)
include(CPack)
