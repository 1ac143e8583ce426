# A Debian package of the installed tree: `cmake --preset package && cmake --build --preset package
# && cpack --preset package` (scripts/package.sh). The shared-library dependencies come from
# dpkg-shlibdeps; the three named ones are loaded at run time and so invisible to it: Qt's platform
# plugins (the window cannot open without the X11 one), the font that gives the window the
# metrics of its design, and Qt's translations (its context menus in the user's language).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qu1x-k3yz)
set(CPACK_PACKAGE_VENDOR "qu1x k3yz developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "password generator drawing from the system's random source")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tick the character sets, type a length, the attacker's guessing speed V and the
password's lifetime T, press the button: the password is drawn without bias from
the kernel's cryptographic random source (getrandom), and the window shows the
guessing probability P = 1E-7 and S = V x T / P. The command-line program
k3yz-cli draws the same passwords and says whether they meet S.")
set(K3YZ_PACKAGE_MAINTAINER "qu1x k3yz developers <k3yz@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${K3YZ_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
