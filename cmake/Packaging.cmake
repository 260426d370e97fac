# What every package of srlatch says of it: its id, resources, maintainer, release date and
# page, and CPack's description of it. The back end packs the program (srlatch_backend_package,
# in its folder: the Windows zip and installer, the Debian package, the web zip); the checks of
# the packages are tests under tests/packaging.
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

# Folders made by the install get these modes whatever the umask (files have theirs from
# install()), so the packages' entries do not depend on the shell that built them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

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

srlatch_backend_package()
