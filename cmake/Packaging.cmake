# Packaging of srlatch: Windows resources of the executable, the Linux install tree (binary,
# desktop entry, hicolor icons, AppStream metainfo), a Debian package through CPack, and the
# checks of all of these as CTest tests with the label "packaging".
#
# Included at the end of the top-level CMakeLists.txt, after the program target exists.

include(GNUInstallDirs)

set(SRLATCH_APP_ID "io.github.srlatch.SRLatch")
set(SRLATCH_RESOURCES "${PROJECT_SOURCE_DIR}/resources")
set(SRLATCH_ICON_SIZES 256 128 64 48 32 16)

if(NOT TARGET srlatch)
    # A core-only build (cross or fuzz) has no program to package.
    return()
endif()

# --- Windows ------------------------------------------------------------------------------
# The resource script carries the icon group MAINICON (Explorer, task bar, title bar) and the
# manifest as resource 1 of type 24. The manifest is ours, so the MSVC linker must not make
# and embed its own: two type-24 resources with id 1 would not link. GNU ld drops MinGW's
# default manifest by itself once the program brings one.
if(WIN32)
    target_sources(srlatch PRIVATE ${SRLATCH_RESOURCES}/srlatch.rc)
    set_property(SOURCE ${SRLATCH_RESOURCES}/srlatch.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${SRLATCH_RESOURCES}/mainicon.ico ${SRLATCH_RESOURCES}/srlatch.manifest)
    if(MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
        # LINKER: also reaches link.exe/lld-link through a GNU-style clang driver
        target_link_options(srlatch PRIVATE "LINKER:/MANIFEST:NO")
    endif()
    if(EXISTS ${SRLATCH_RESOURCES}/tform1.layout)
        set_property(SOURCE ${SRLATCH_RESOURCES}/srlatch.rc APPEND PROPERTY OBJECT_DEPENDS
                     ${SRLATCH_RESOURCES}/tform1.layout)
    endif()

    # The zip (cpack -G ZIP) is unpacked anywhere and run from there: the program at its top,
    # beside the README and the licence.
    set(CMAKE_INSTALL_BINDIR .)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
    if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
        install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
    endif()
    set(CPACK_PACKAGE_FILE_NAME srlatch-${PROJECT_VERSION}-win64)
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
endif()

# --- Debian package -------------------------------------------------------------------------
set(SRLATCH_MAINTAINER "srlatch developers <srlatch@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME srlatch)
set(CPACK_PACKAGE_VENDOR "srlatch developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set-reset latch simulator for teaching")
set(CPACK_PACKAGE_DESCRIPTION
    "A small Qt program that shows a set-reset latch gate by gate: two OR gates and two NOT\n"
    "gates, cross-coupled. Each press of the button performs one evaluation step of the\n"
    "network and writes every gate's output as True or False.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "${SRLATCH_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # srlatch_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SRLATCH_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps turns the linked libraries into libqt6widgets6, libqt6gui6, libqt6core6 and
# the C/C++ runtime. The xcb platform plugin is loaded at run time, so no linker sees it; on
# Debian 12 it ships in libqt6gui6 itself, which is already a dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# the Cyrillic gate captions need a font that has them
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)

# --- Checks ----------------------------------------------------------------------------------
if(BUILD_TESTING)
    find_program(SRLATCH_PYTHON3 NAMES python3)
    find_program(SRLATCH_ICOTOOL NAMES icotool)
    find_program(SRLATCH_WINDRES NAMES x86_64-w64-mingw32-windres)
    find_program(SRLATCH_XMLLINT NAMES xmllint)
    find_program(SRLATCH_DESKTOP_VALIDATE NAMES desktop-file-validate)
    find_program(SRLATCH_APPSTREAMCLI NAMES appstreamcli)
    mark_as_advanced(SRLATCH_PYTHON3 SRLATCH_ICOTOOL SRLATCH_WINDRES SRLATCH_XMLLINT
                     SRLATCH_DESKTOP_VALIDATE SRLATCH_APPSTREAMCLI)

    if(SRLATCH_PYTHON3 AND SRLATCH_ICOTOOL)
        # the committed PNGs and mainicon.ico are what scripts/make-icons draws
        add_test(NAME packaging_icons_up_to_date
                 COMMAND ${SRLATCH_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/make-icons --check)
        set_tests_properties(packaging_icons_up_to_date PROPERTIES LABELS packaging)
    endif()

    if(SRLATCH_PYTHON3 AND SRLATCH_ICOTOOL AND SRLATCH_WINDRES AND SRLATCH_XMLLINT)
        add_test(NAME packaging_windows_resources
                 COMMAND ${SRLATCH_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/check-windows-resources
                         ${SRLATCH_RESOURCES})
        set_tests_properties(packaging_windows_resources PROPERTIES LABELS packaging)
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

    if(UNIX AND NOT APPLE)
        # installs this build into a scratch prefix and checks every file lands where
        # desktops look for it
        add_test(NAME packaging_install_tree
                 COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package --install-tree ${PROJECT_BINARY_DIR})
        set_tests_properties(packaging_install_tree PROPERTIES LABELS packaging)
    endif()
endif()
