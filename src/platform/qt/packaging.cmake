# The Linux packages: the install tree (binary, desktop entry, hicolor icons, AppStream
# metainfo, manual page, copyright and changelog) and the Debian package through CPack.
# Included by srlatch_backend_package (CMakeLists.txt here), at the top level.
install(TARGETS srlatch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Qt comes from the system, so the installed program needs no search path of its own
# (qt_standard_project_setup would give it $ORIGIN/../lib).
set_target_properties(srlatch PROPERTIES INSTALL_RPATH "")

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

# --- Debian package ---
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
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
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
