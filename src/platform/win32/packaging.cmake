# The Windows packages: the zip (cpack -G ZIP) and the installer (target "msi", wixl).
# Included by srlatch_backend_package (CMakeLists.txt here), at the top level.
# The zip (cpack -G ZIP) is unpacked anywhere and run from there: the program at its top,
# beside the user's README and the licence.
set(CMAKE_INSTALL_BINDIR .)
install(FILES ${SRLATCH_USER_README} DESTINATION . RENAME README.txt)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
endif()
set(CPACK_PACKAGE_FILE_NAME srlatch-${PROJECT_VERSION}-win64)

# The installer (target "msi", built with the program when wixl is there): the same
# three files into Program Files, a Start-menu shortcut, an Add/Remove Programs entry.
find_program(SRLATCH_WIXL NAMES wixl)
mark_as_advanced(SRLATCH_WIXL)
set(SRLATCH_MSI ${PROJECT_BINARY_DIR}/srlatch-${PROJECT_VERSION}-x64.msi)
# Everything build_msi.cmake needs but the version, the stage folder and the output: the
# tests build installers of other versions with the same arguments.
set(SRLATCH_MSI_ARGS -DWIXL=${SRLATCH_WIXL} -DWXS=${SRLATCH_RESOURCES}/srlatch.wxs
    -DHELP_LINK=${SRLATCH_HELP_URL}
    -DEXE=$<TARGET_FILE:srlatch> -DREADME=${SRLATCH_USER_README}
    -DLICENCE=${PROJECT_SOURCE_DIR}/LICENSE -DICON=${SRLATCH_RESOURCES}/mainicon.ico)
if(SRLATCH_WIXL)
    add_custom_command(OUTPUT ${SRLATCH_MSI}
                       COMMAND ${CMAKE_COMMAND} ${SRLATCH_MSI_ARGS} -DVERSION=${PROJECT_VERSION}
                               -DSTAGE=${PROJECT_BINARY_DIR}/msi-stage -DOUTPUT=${SRLATCH_MSI}
                               -P ${CMAKE_CURRENT_LIST_DIR}/build_msi.cmake
                       DEPENDS srlatch ${SRLATCH_RESOURCES}/srlatch.wxs ${SRLATCH_USER_README}
                               ${PROJECT_SOURCE_DIR}/LICENSE ${SRLATCH_RESOURCES}/mainicon.ico
                               ${CMAKE_CURRENT_LIST_DIR}/build_msi.cmake
                       COMMENT "Building the installer srlatch-${PROJECT_VERSION}-x64.msi" VERBATIM)
    add_custom_target(msi ALL DEPENDS ${SRLATCH_MSI})
else()
    add_custom_target(msi COMMAND ${CMAKE_COMMAND} -E echo "msi: needs wixl (Debian package wixl)"
                      COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()

install(TARGETS srlatch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# (CPACK_STRIP_FILES stays off: the program is stripped when linked; stripped again by cpack
# it would get another PE time stamp and checksum, and the zip another srlatch.exe than the
# installer's.)
set(CPACK_GENERATOR ZIP)
include(CPack)
