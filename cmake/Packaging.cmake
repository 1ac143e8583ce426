# A Debian package of the installed tree: `scripts/package.sh` builds the package preset with
# Debian's hardening flags and runs `cpack --preset package`. The shared-library dependencies come
# from dpkg-shlibdeps; the three named ones are loaded at run time and so invisible to it: Qt's
# platform plugins (the window cannot open without the X11 one), the font that gives the window
# the metrics of its design, and Qt's translations (its context menus in the user's language).
#
# What Debian's own tools (debhelper) would add to a package, cmake/DebianStage.cmake adds to the
# staged tree before it is packed: the copyright file and the changelog, manual pages compressed,
# the programs without the compiler's .comment section.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qu1x-k3yz)
set(CPACK_PACKAGE_VENDOR "qu1x k3yz developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "password generator drawing from the system's random source")
# Lines of at most 80 columns, each indented by one space in the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tick the character sets, type a length, the attacker's guessing speed V
and the password's lifetime T, press the button: the password is drawn
from the kernel's cryptographic random source (getrandom), and the window
shows the guessing probability P = 1E-7 and S = V x T / P. Each position
of the alphabet is drawn with the same probability, except the first,
which has twice the weight. The command-line program k3yz-cli draws the
same passwords and says whether they meet S.")
# A placeholder on a domain reserved for examples: whoever builds a package to hand on sets their
# own name and address (-DK3YZ_PACKAGE_MAINTAINER="Name <address>").
set(K3YZ_PACKAGE_MAINTAINER "qu1x k3yz developers <k3yz@example.org>"
    CACHE STRING "Maintainer field of the Debian package and signature of its changelog")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${K3YZ_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The package's copyright file in Debian's machine-readable format, from LICENSE: its copyright
# line, and its text as the licence's paragraph (blank lines written as " .").
set(k3yz_debian_docs ${PROJECT_BINARY_DIR}/debian)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE k3yz_license_lines ENCODING UTF-8)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
set(k3yz_copyright_holder "")
set(k3yz_license_text "")
foreach(line IN LISTS k3yz_license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(k3yz_copyright_holder "${CMAKE_MATCH_1}")
  elseif(NOT k3yz_copyright_holder STREQUAL "")
    if(line STREQUAL "")
      string(APPEND k3yz_license_text " .\n")
    else()
      string(APPEND k3yz_license_text " ${line}\n")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" k3yz_license_text "${k3yz_license_text}")
if(k3yz_copyright_holder STREQUAL "")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER'")
endif()
file(WRITE ${k3yz_debian_docs}/copyright.new
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: qu1x k3yz\n"
     "\n"
     "Files: *\n"
     "Copyright: ${k3yz_copyright_holder}\n"
     "License: MIT\n"
     "\n"
     "License: MIT\n"
     "${k3yz_license_text}")
configure_file(${k3yz_debian_docs}/copyright.new ${k3yz_debian_docs}/copyright COPYONLY)
k3yz_write_debian_changelog(${k3yz_debian_docs}/changelog ${CPACK_PACKAGE_NAME}
                            "${K3YZ_PACKAGE_MAINTAINER}")

set(CPACK_K3YZ_DEBIAN_DOCS ${k3yz_debian_docs})
set(CPACK_K3YZ_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianStage.cmake)
include(CPack)
