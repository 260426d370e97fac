# Builds the Windows installer from resources/srlatch.wxs with wixl; run as a script:
#
#   cmake -DWIXL=wixl -DWXS=.../srlatch.wxs -DVERSION=1.2.3 -DHELP_LINK=https://...
#         -DEXE=srlatch.exe -DREADME=README.txt -DLICENCE=LICENSE -DICON=mainicon.ico
#         -DSTAGE=<folder> -DOUTPUT=<file.msi> -P build_msi.cmake
#
# The files are copied into STAGE under the names the .wxs expects. The ProductCode is a
# name-based GUID of the version inside the UpgradeCode's namespace, so one version always
# has one code (a rebuild reinstalls in place) and every version another (it upgrades).
# The tests build a second installer of a higher version with this same script.
#
# The same files make the same installer: the package code (which wixl would draw at random)
# is a name-based GUID of everything that goes in, and with SOURCE_DATE_EPOCH set, the
# summary's "Created" and "Last saved" and the cabinet's file times are that time (in UTC).
foreach(var WIXL WXS VERSION HELP_LINK EXE README LICENCE ICON STAGE OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "build_msi.cmake: ${var} is not set")
    endif()
endforeach()

if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    # Windows Installer compares major.minor.build; a fourth field would be ignored.
    message(FATAL_ERROR "build_msi.cmake: version ${VERSION} is not major.minor.patch")
endif()

file(READ ${WXS} wxs)
if(NOT wxs MATCHES "UpgradeCode=\"([0-9A-Fa-f-]+)\"")
    message(FATAL_ERROR "build_msi.cmake: ${WXS} names no UpgradeCode")
endif()
set(upgrade_code ${CMAKE_MATCH_1})
string(UUID product_code NAMESPACE ${upgrade_code} NAME "srlatch ${VERSION} x64" TYPE SHA1 UPPER)
set(contents "${VERSION} ${HELP_LINK}")
foreach(f ${WXS} ${EXE} ${README} ${LICENCE} ${ICON})
    file(SHA256 ${f} sum)
    string(APPEND contents " ${sum}")
endforeach()
string(UUID package_code NAMESPACE ${upgrade_code} NAME "srlatch package ${contents}" TYPE SHA1 UPPER)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY_FILE ${EXE} ${STAGE}/srlatch.exe)
file(COPY_FILE ${README} ${STAGE}/README.txt)
file(COPY_FILE ${LICENCE} ${STAGE}/LICENSE)
file(COPY_FILE ${ICON} ${STAGE}/mainicon.ico)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${STAGE}/srlatch.exe ${STAGE}/README.txt
                            ${STAGE}/LICENSE ${STAGE}/mainicon.ico COMMAND_ERROR_IS_FATAL ANY)
endif()

# wixl reads source paths relative to the .wxs's own folder and refuses absolute ones.
get_filename_component(wxs_dir ${WXS} DIRECTORY)
file(RELATIVE_PATH stage_from_wxs ${wxs_dir} ${STAGE})

# The cabinet stores its files' times as local ones: taken in UTC, in every zone the same.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                        ${WIXL} --arch x64 -D Version=${VERSION} -D ProductCode=${product_code}
                        -D Stage=${stage_from_wxs} -D HelpLink=${HELP_LINK} -o ${OUTPUT} ${WXS}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "build_msi.cmake: wixl failed (${status})")
endif()

find_program(PYTHON3 NAMES python3 REQUIRED)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(saved $ENV{SOURCE_DATE_EPOCH})
else()
    string(TIMESTAMP saved "%s" UTC)
endif()
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/../../../cmake/msi_summary.py ${OUTPUT} ${package_code} ${saved}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "build_msi.cmake: setting the package code and times failed (${status})")
endif()
