# The packages, made by CPack from what `cmake --install` installs: on Linux a Debian package
# (/usr/lib/vst/Quellomat.so, the bundle /usr/lib/lv2/Quellomat.lv2/, /usr/lib/clap/Quellomat.clap,
# /usr/bin/vsthost, the documents in /usr/share/doc/quellomat/),
# from the MinGW-w64 build a ZIP (Quellomat.dll, Quellomat.clap, vsthost.exe, README.txt,
# CHANGELOG.txt in one folder). After a build:
#
#     cpack --config build/linux/CPackConfig.cmake -B build/packages
#     cpack --config build/windows/CPackConfig.cmake -B build/packages

set(QUELLOMAT_PACKAGE_CONTACT
    "Quellomat maintainers <maintainers@users.noreply.c-seed-64e30bd5.example>"
    CACHE STRING "Maintainer of the packages, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME ${QUELLOMAT_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUELLOMAT_PACKAGE_CONTACT})
if(WIN32)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
        "turntable tone-arm and stylus inertia effect (VST 2 and CLAP plug-in)")
else()
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
        "turntable tone-arm and stylus inertia effect (VST 2, LV2 and CLAP plug-in)")
endif()
set(CPACK_PACKAGE_DESCRIPTION
"Quellomat is a stereo audio effect that simulates the mechanical inertia
of a turntable tone-arm and stylus: an input trim and DC blocker, a
tone-arm modelled as a driven mass on a spring with damping, an output
trim and 14 kHz low-pass, and an oversampled stylus whose movement is
limited by a slew rate. Its editor is one custom-drawn panel. The Linux
package holds it as a VST 2 plug-in, as an LV2 plug-in with its UI and
as a CLAP plug-in, which sound alike bit for bit and share one state
format.

The package also holds vsthost, a command-line host for VST 2 plug-ins
that shows a plug-in's record and parameters, renders audio files
through it, opens its editor and validates it.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
# A package holds only what lies under its prefix: an installation into a user's home (or any
# absolute destination) is refused instead of being packed.
set(CPACK_ERROR_ON_ABSOLUTE_INSTALL_DESTINATION ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME Quellomat-${PROJECT_VERSION}-win64)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION sound)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The run-time libraries (cairo, fontconfig, Xlib, libsndfile, the C and C++ libraries) as
    # dpkg-shlibdeps finds them in the binaries.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The panel's texts are set in faces metric-compatible with Courier New and Arial.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation | fonts-liberation2")
    set(CPACK_DEBIAN_PACKAGE_PROVIDES "vst-plugin, lv2-plugin, clap-plugin")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
endif()

include(CPack)
