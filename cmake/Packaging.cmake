# Packaging of srlatch: Windows resources of the executable, the Linux install tree (binary,
# desktop entry, hicolor icons, AppStream metainfo), a Debian package through CPack, and the
# checks of the Linux ones as CTest tests with the label "packaging" (those of the Windows
# resources, executable and zip are in tests/packaging).
#
# Included at the end of the top-level CMakeLists.txt, after the program target exists.

include(GNUInstallDirs)

set(SRLATCH_APP_ID "io.github.srlatch.SRLatch")
set(SRLATCH_RESOURCES "${PROJECT_SOURCE_DIR}/resources")
set(SRLATCH_ICON_SIZES 256 128 64 48 32 16)
# What the Windows zip, the installer and the web zip carry as README.txt: a few lines for
# the people who use the program, not the build manual.
set(SRLATCH_USER_README ${SRLATCH_RESOURCES}/user-readme.txt)

# The one place for the maintainer: the package's Maintainer field, the copyright file's
# Upstream-Contact and the changelog's trailer all take it from here.
set(SRLATCH_MAINTAINER "srlatch developers <srlatch@example.org>"
    CACHE STRING "Maintainer of the Debian package")
# The date of this version, as the metainfo's <release> gives it, and in the changelog's form.
set(SRLATCH_RELEASE_DATE "2026-12-21")
set(SRLATCH_RELEASE_DATE_RFC2822 "Mon, 21 Dec 2026 00:00:00 +0000")
# The project's page: the Windows installer names it in Add/Remove Programs.
set(SRLATCH_HELP_URL "https://github.com/srlatch/srlatch" CACHE STRING "The project's web page")

if(NOT TARGET srlatch)
    # A core-only build (cross or fuzz) has no program to package.
    return()
endif()
if(EMSCRIPTEN)
    # The browser build is packed as a site of its own.
    include(WebPackaging)
    return()
endif()

# Folders made by the install get these modes whatever the umask (files have theirs from
# install()), so the packages' entries do not depend on the shell that built them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# --- Windows ------------------------------------------------------------------------------
# The resource script carries the icon group MAINICON (Explorer, task bar, title bar) and the
# manifest as resource 1 of type 24. The manifest is ours, so the MSVC linker must not make
# and embed its own: two type-24 resources with id 1 would not link. Debian's MinGW-w64
# brings no default manifest of its own (no default-manifest.o), so lld sees only ours.
if(WIN32)
    target_sources(srlatch PRIVATE ${SRLATCH_RESOURCES}/srlatch.rc)
    # (set in the program's folder: a source's properties belong to a folder)
    set_property(SOURCE ${SRLATCH_RESOURCES}/srlatch.rc DIRECTORY ${PROJECT_SOURCE_DIR}/src
                 APPEND PROPERTY OBJECT_DEPENDS
                 ${SRLATCH_RESOURCES}/mainicon.ico ${SRLATCH_RESOURCES}/srlatch.manifest)
    if(MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
        # LINKER: also reaches link.exe/lld-link through a GNU-style clang driver
        target_link_options(srlatch PRIVATE "LINKER:/MANIFEST:NO")
    endif()
    if(EXISTS ${SRLATCH_RESOURCES}/tform1.layout)
        set_property(SOURCE ${SRLATCH_RESOURCES}/srlatch.rc DIRECTORY ${PROJECT_SOURCE_DIR}/src
                     APPEND PROPERTY OBJECT_DEPENDS ${SRLATCH_RESOURCES}/tform1.layout)
    endif()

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
    # Everything BuildMsi.cmake needs but the version, the stage folder and the output: the
    # tests build installers of other versions with the same arguments.
    set(SRLATCH_MSI_ARGS -DWIXL=${SRLATCH_WIXL} -DWXS=${SRLATCH_RESOURCES}/srlatch.wxs
        -DHELP_LINK=${SRLATCH_HELP_URL}
        -DEXE=$<TARGET_FILE:srlatch> -DREADME=${SRLATCH_USER_README}
        -DLICENCE=${PROJECT_SOURCE_DIR}/LICENSE -DICON=${SRLATCH_RESOURCES}/mainicon.ico)
    if(SRLATCH_WIXL)
        add_custom_command(OUTPUT ${SRLATCH_MSI}
                           COMMAND ${CMAKE_COMMAND} ${SRLATCH_MSI_ARGS} -DVERSION=${PROJECT_VERSION}
                                   -DSTAGE=${PROJECT_BINARY_DIR}/msi-stage -DOUTPUT=${SRLATCH_MSI}
                                   -P ${PROJECT_SOURCE_DIR}/cmake/BuildMsi.cmake
                           DEPENDS srlatch ${SRLATCH_RESOURCES}/srlatch.wxs ${SRLATCH_USER_README}
                                   ${PROJECT_SOURCE_DIR}/LICENSE ${SRLATCH_RESOURCES}/mainicon.ico
                                   ${PROJECT_SOURCE_DIR}/cmake/BuildMsi.cmake
                           COMMENT "Building the installer srlatch-${PROJECT_VERSION}-x64.msi" VERBATIM)
        add_custom_target(msi ALL DEPENDS ${SRLATCH_MSI})
    else()
        add_custom_target(msi COMMAND ${CMAKE_COMMAND} -E echo "msi: needs wixl (Debian package wixl)"
                          COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
    endif()
endif()

# --- Install tree ---------------------------------------------------------------------------
install(TARGETS srlatch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
    # Qt comes from the system, so the installed program needs no search path of its own
    # (qt_standard_project_setup would give it $ORIGIN/../lib).
    set_target_properties(srlatch PROPERTIES INSTALL_RPATH "")
endif()

if(UNIX AND NOT APPLE)
    install(FILES ${SRLATCH_RESOURCES}/${SRLATCH_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${SRLATCH_RESOURCES}/${SRLATCH_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size IN LISTS SRLATCH_ICON_SIZES)
        install(FILES ${SRLATCH_RESOURCES}/icons/srlatch-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${SRLATCH_APP_ID}.png)
    endforeach()

    # The manual page and the two files Debian wants in every package's doc folder: the
    # copyright in the machine-readable format and the changelog. Compressed with -n, so
    # the archives carry no time stamp and the package builds the same twice.
    find_program(SRLATCH_GZIP NAMES gzip REQUIRED)
    mark_as_advanced(SRLATCH_GZIP)
    set(doc_build ${PROJECT_BINARY_DIR}/doc)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
    # the licence's terms, without its heading and copyright line, as an indented block
    string(FIND "${license}" "Permission is hereby granted" terms_start)
    string(SUBSTRING "${license}" ${terms_start} -1 license)
    string(STRIP "${license}" license)
    string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
    string(REPLACE "\n" "\n " license "${license}")
    set(SRLATCH_LICENSE_TEXT " ${license}")
    configure_file(${SRLATCH_RESOURCES}/debian/copyright.in ${doc_build}/copyright @ONLY)
    configure_file(${SRLATCH_RESOURCES}/debian/changelog.in ${doc_build}/changelog @ONLY)
    configure_file(${SRLATCH_RESOURCES}/srlatch.1.in ${doc_build}/srlatch.1 @ONLY)
    foreach(doc changelog srlatch.1)
        add_custom_command(OUTPUT ${doc_build}/${doc}.gz
                           COMMAND ${SRLATCH_GZIP} -9nc ${doc_build}/${doc} > ${doc_build}/${doc}.gz
                           DEPENDS ${doc_build}/${doc} VERBATIM)
    endforeach()
    add_custom_target(srlatch_docs ALL DEPENDS ${doc_build}/changelog.gz ${doc_build}/srlatch.1.gz)
    install(FILES ${doc_build}/srlatch.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${doc_build}/copyright ${doc_build}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# --- Debian package -------------------------------------------------------------------------

set(CPACK_PACKAGE_NAME srlatch)
set(CPACK_PACKAGE_VENDOR "srlatch developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set-reset latch simulator for teaching")
# Wrapped to Debian's width: each line, with the space that the control file puts in front
# of it, within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "A small teaching program that shows a set-reset latch gate by gate:\n"
    "two OR gates and two NOT gates, cross-coupled. Type a truth value into\n"
    "the set and reset boxes and press the button: each press performs one\n"
    "evaluation step of the network and writes every gate's output as True\n"
    "or False, so pressing again shows how the latch settles or holds.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "${SRLATCH_MAINTAINER}")
# The Windows program is stripped when linked: stripped again by cpack it would get another PE
# time stamp and checksum, and the zip another srlatch.exe than the installer's.
if(NOT WIN32)
    set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # srlatch_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SRLATCH_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps turns the linked libraries into libqt6widgets6, libqt6gui6, libqt6core6 and
# the C/C++ runtime. The xcb platform plugin is loaded at run time, so no linker sees it; on
# Debian 12 it ships in libqt6gui6 itself, which is already a dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE AND NOT WIN32)
    # CPack asks dpkg for the architecture, which answers with the build machine's: name the
    # target's, from its multiarch triplet (aarch64-linux-gnu -> arm64).
    execute_process(COMMAND dpkg-architecture -qDEB_HOST_ARCH -t ${CMAKE_LIBRARY_ARCHITECTURE}
                    OUTPUT_VARIABLE SRLATCH_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SRLATCH_DEB_ARCH})
endif()
# the Cyrillic gate captions need a font that has them
# qt6-wayland: the program runs on Wayland itself where a session has no X server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-wayland")

include(CPack)

# --- Checks ----------------------------------------------------------------------------------
if(BUILD_TESTING)
    find_program(SRLATCH_PYTHON3 NAMES python3)
    find_program(SRLATCH_ICOTOOL NAMES icotool)
    find_program(SRLATCH_DESKTOP_VALIDATE NAMES desktop-file-validate)
    find_program(SRLATCH_APPSTREAMCLI NAMES appstreamcli)
    mark_as_advanced(SRLATCH_PYTHON3 SRLATCH_ICOTOOL SRLATCH_DESKTOP_VALIDATE SRLATCH_APPSTREAMCLI)

    if(SRLATCH_PYTHON3 AND SRLATCH_ICOTOOL)
        # the committed PNGs and mainicon.ico are what scripts/make-icons draws
        add_test(NAME packaging_icons_up_to_date
                 COMMAND ${SRLATCH_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/make-icons --check)
        set_tests_properties(packaging_icons_up_to_date PROPERTIES LABELS packaging)
    endif()

    if(SRLATCH_DESKTOP_VALIDATE AND UNIX AND NOT APPLE)
        add_test(NAME packaging_desktop_entry
                 COMMAND ${SRLATCH_DESKTOP_VALIDATE} ${SRLATCH_RESOURCES}/${SRLATCH_APP_ID}.desktop)
        # it exits 0 on warnings and hints; those count as failures here
        set_tests_properties(packaging_desktop_entry PROPERTIES LABELS packaging
                             FAIL_REGULAR_EXPRESSION "warning:|error:|hint:")
    endif()

    if(SRLATCH_APPSTREAMCLI AND UNIX AND NOT APPLE)
        add_test(NAME packaging_metainfo
                 COMMAND ${SRLATCH_APPSTREAMCLI} validate --no-net --no-color
                         ${SRLATCH_RESOURCES}/${SRLATCH_APP_ID}.metainfo.xml)
        set_tests_properties(packaging_metainfo PROPERTIES LABELS packaging)
    endif()

    find_program(SRLATCH_MSIDUMP NAMES msidump)
    mark_as_advanced(SRLATCH_MSIDUMP)
    if(WIN32 AND SRLATCH_PYTHON3 AND SRLATCH_WIXL AND SRLATCH_MSIDUMP)
        # the installer's tables and files, read on the build machine
        add_test(NAME packaging_msi
                 COMMAND ${SRLATCH_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/packaging/msi_test.py ${SRLATCH_MSI}
                         ${PROJECT_VERSION} ${SRLATCH_RESOURCES}/srlatch.wxs $<TARGET_FILE:srlatch>
                         ${SRLATCH_USER_README} ${PROJECT_SOURCE_DIR}/LICENSE
                         ${SRLATCH_RESOURCES}/mainicon.ico
                         -- ${CMAKE_COMMAND} ${SRLATCH_MSI_ARGS} ${PROJECT_SOURCE_DIR}/cmake/BuildMsi.cmake)
        set_tests_properties(packaging_msi PROPERTIES LABELS packaging)

        # the installer run under Wine: install, shortcut, upgrade, downgrade, uninstall
        add_test(NAME win32_msi
                 COMMAND ${SRLATCH_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/win32/test_msi.py ${SRLATCH_MSI}
                         ${PROJECT_VERSION}
                         -- ${CMAKE_COMMAND} ${SRLATCH_MSI_ARGS} ${PROJECT_SOURCE_DIR}/cmake/BuildMsi.cmake)
        set_tests_properties(win32_msi PROPERTIES LABELS "win32;packaging" RESOURCE_LOCK wine_input
                             TIMEOUT 300 ENVIRONMENT SRLATCH_WINE_STATE=${PROJECT_BINARY_DIR}/wine)
    endif()

    if(UNIX AND NOT APPLE)
        # installs this build into a scratch prefix and checks every file lands where
        # desktops look for it
        add_test(NAME packaging_install_tree
                 COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package --install-tree ${PROJECT_BINARY_DIR})
        set_tests_properties(packaging_install_tree PROPERTIES LABELS packaging)
    endif()
endif()
