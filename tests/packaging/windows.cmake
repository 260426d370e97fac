# The checks of the Windows packages (label packaging), registered by the Win32 back end's
# srlatch_backend_package with the zip and the installer it describes; run on the build
# machine, except win32_msi, which runs the installer under Wine.
find_program(SRLATCH_PYTHON3 NAMES python3)
find_program(SRLATCH_MSIDUMP NAMES msidump)
mark_as_advanced(SRLATCH_PYTHON3 SRLATCH_MSIDUMP)
set(packaging_tests ${PROJECT_SOURCE_DIR}/tests/packaging)

if(SRLATCH_PYTHON3)
    # imports, resources and size: at most 300,000 bytes stripped (282,112 now, 108 KiB of it
    # the icon, whose images below 256 are bitmaps), so that growth is noticed
    add_test(NAME packaging_windows_exe
             COMMAND ${SRLATCH_PYTHON3} ${packaging_tests}/windows_exe_test.py
                     --max-size 300000 $<TARGET_FILE:srlatch> ${SRLATCH_RESOURCES})

    # the program the installer carries, and the user's README, not the build manual
    set(zip_files srlatch.exe=$<TARGET_FILE:srlatch> README.txt=${SRLATCH_USER_README})
    if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
        list(APPEND zip_files LICENSE)
    endif()
    add_test(NAME packaging_windows_zip
             COMMAND ${SRLATCH_PYTHON3} ${packaging_tests}/windows_zip_test.py
                     --cpack ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
                     --name srlatch-${PROJECT_VERSION}-win64 ${zip_files})
    set_tests_properties(packaging_windows_exe packaging_windows_zip PROPERTIES LABELS packaging)
    set_tests_properties(packaging_windows_zip PROPERTIES TIMEOUT 180)
endif()

if(SRLATCH_PYTHON3 AND SRLATCH_WIXL AND SRLATCH_MSIDUMP)
    # the installer's tables and files, read on the build machine
    add_test(NAME packaging_msi
             COMMAND ${SRLATCH_PYTHON3} ${packaging_tests}/msi_test.py ${SRLATCH_MSI}
                     ${PROJECT_VERSION} ${SRLATCH_RESOURCES}/srlatch.wxs $<TARGET_FILE:srlatch>
                     ${SRLATCH_USER_README} ${PROJECT_SOURCE_DIR}/LICENSE
                     ${SRLATCH_RESOURCES}/mainicon.ico
                     -- ${CMAKE_COMMAND} ${SRLATCH_MSI_ARGS} ${SRLATCH_BACKEND_DIR}/build_msi.cmake)
    set_tests_properties(packaging_msi PROPERTIES LABELS packaging)

    # the installer run under Wine: install, shortcut, upgrade, downgrade, uninstall
    add_test(NAME win32_msi
             COMMAND ${SRLATCH_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/win32/test_msi.py ${SRLATCH_MSI}
                     ${PROJECT_VERSION}
                     -- ${CMAKE_COMMAND} ${SRLATCH_MSI_ARGS} ${SRLATCH_BACKEND_DIR}/build_msi.cmake)
    set_tests_properties(win32_msi PROPERTIES LABELS "win32;packaging" RESOURCE_LOCK wine_input
                         TIMEOUT 300 ENVIRONMENT SRLATCH_WINE_STATE=${PROJECT_BINARY_DIR}/wine)
endif()
