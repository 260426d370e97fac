# The checks of the Linux packages (label packaging), registered by the Qt back end's
# srlatch_backend_package with the install tree and the Debian package it describes.
find_program(SRLATCH_DESKTOP_VALIDATE NAMES desktop-file-validate)
find_program(SRLATCH_APPSTREAMCLI NAMES appstreamcli)
find_program(SRLATCH_LINTIAN NAMES lintian)
mark_as_advanced(SRLATCH_DESKTOP_VALIDATE SRLATCH_APPSTREAMCLI SRLATCH_LINTIAN)

if(SRLATCH_DESKTOP_VALIDATE)
    add_test(NAME packaging_desktop_entry
             COMMAND ${SRLATCH_DESKTOP_VALIDATE} ${SRLATCH_RESOURCES}/${SRLATCH_APP_ID}.desktop)
    # it exits 0 on warnings and hints; those count as failures here
    set_tests_properties(packaging_desktop_entry PROPERTIES LABELS packaging
                         FAIL_REGULAR_EXPRESSION "warning:|error:|hint:")
endif()

if(SRLATCH_APPSTREAMCLI)
    add_test(NAME packaging_metainfo
             COMMAND ${SRLATCH_APPSTREAMCLI} validate --no-net --no-color
                     ${SRLATCH_RESOURCES}/${SRLATCH_APP_ID}.metainfo.xml)
    set_tests_properties(packaging_metainfo PROPERTIES LABELS packaging)
endif()

# installs this build into a scratch prefix and checks every file lands where desktops look
# for it
add_test(NAME packaging_install_tree
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package --install-tree ${PROJECT_BINARY_DIR})
set_tests_properties(packaging_install_tree PROPERTIES LABELS packaging)

# the Debian package of this build (cpack into a scratch folder): its fields, lintian and its
# files, without installing it on the machine (.ci/run installs the release's)
if(SRLATCH_DESKTOP_VALIDATE AND SRLATCH_APPSTREAMCLI AND SRLATCH_LINTIAN)
    add_test(NAME packaging_deb
             COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND}
                     -DCONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake
                     -DSCRATCH=${PROJECT_BINARY_DIR}/packaging-deb
                     -DCHECK=${PROJECT_SOURCE_DIR}/scripts/check-package
                     -P ${CMAKE_CURRENT_LIST_DIR}/deb_contents.cmake)
    set_tests_properties(packaging_deb PROPERTIES LABELS packaging TIMEOUT 300)
endif()
