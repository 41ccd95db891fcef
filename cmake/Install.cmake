# Where `cmake --install` (and so every package) puts the plug-in, the command-line host and
# the documents. The plug-in and the tool add their own install() rules with these
# destinations; tests, benchmarks, fixtures and the demo install nothing.
#
# Linux: the plug-in goes where hosts look for VST 2 libraries, lib/vst under the prefix
# (/usr/local/lib/vst by default, /usr/lib/vst in the Debian package), its LV2 bundle where they
# look for LV2 bundles, lib/lv2/Quellomat.lv2, and its CLAP file where they look for CLAP
# plug-ins, lib/clap; the binaries readable by all and not executable, like the system's other
# plug-ins. vsthost goes to bin/, the README and the changelog (compressed) to
# share/doc/quellomat/.
# Windows: everything in one folder, the layout of the ZIP.

option(QUELLOMAT_INSTALL_USER_PLUGINS
    "Linux: install the plug-ins into ~/.vst, ~/.lv2 and ~/.clap of the user who configures the build (no root needed) instead of lib/vst, lib/lv2 and lib/clap under the prefix"
    OFF)
# The option's earlier name, which asked for the same.
option(QUELLOMAT_INSTALL_USER_VST "Linux: the same as QUELLOMAT_INSTALL_USER_PLUGINS" OFF)

set(QUELLOMAT_PACKAGE_NAME quellomat)

if(WIN32)
    set(QUELLOMAT_PLUGIN_DESTINATION .)
    set(QUELLOMAT_CLAP_DESTINATION .)
    set(QUELLOMAT_TOOL_DESTINATION .)
    set(QUELLOMAT_DOC_DESTINATION .)
    set(QUELLOMAT_PLUGIN_PERMISSIONS)
else()
    if(QUELLOMAT_INSTALL_USER_PLUGINS OR QUELLOMAT_INSTALL_USER_VST)
        if(NOT IS_ABSOLUTE "$ENV{HOME}")
            message(FATAL_ERROR "QUELLOMAT_INSTALL_USER_PLUGINS needs HOME to name the user's folder")
        endif()
        set(QUELLOMAT_PLUGIN_DESTINATION "$ENV{HOME}/.vst")
        set(QUELLOMAT_LV2_DESTINATION "$ENV{HOME}/.lv2")
        set(QUELLOMAT_CLAP_DESTINATION "$ENV{HOME}/.clap")
        message(STATUS "The plug-ins install into ${QUELLOMAT_PLUGIN_DESTINATION}, ${QUELLOMAT_LV2_DESTINATION} and ${QUELLOMAT_CLAP_DESTINATION}")
    else()
        set(QUELLOMAT_PLUGIN_DESTINATION lib/vst)
        set(QUELLOMAT_LV2_DESTINATION lib/lv2)
        set(QUELLOMAT_CLAP_DESTINATION lib/clap)
    endif()
    set(QUELLOMAT_TOOL_DESTINATION bin)
    set(QUELLOMAT_DOC_DESTINATION share/doc/${QUELLOMAT_PACKAGE_NAME})
    set(QUELLOMAT_PLUGIN_PERMISSIONS PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# The documents. Windows users get plain .txt names that open with a double click; Debian keeps
# a changelog compressed, as changelog.gz.
set(QUELLOMAT_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUELLOMAT_CHANGELOG})
if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${QUELLOMAT_DOC_DESTINATION}
        RENAME README.txt)
    install(FILES ${QUELLOMAT_CHANGELOG} DESTINATION ${QUELLOMAT_DOC_DESTINATION}
        RENAME CHANGELOG.txt)
else()
    set(compressed_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
    file(ARCHIVE_CREATE OUTPUT ${compressed_changelog} PATHS ${QUELLOMAT_CHANGELOG}
        FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md ${compressed_changelog}
        DESTINATION ${QUELLOMAT_DOC_DESTINATION})
endif()
