# The browser build packed for a static web host or a learning platform:
# srlatch-<version>-web.zip holds, in one folder srlatch-<version>-web, the site (every file
# the build puts in its site folder), the single self-contained page srlatch.html, the user's
# README.txt and the licence.
#
# Included by Packaging.cmake in the browser build; the packing itself runs this file as a
# script:
#   cmake -DSITE=<site folder> -DSINGLE=srlatch.html -DREADME=<user readme> -DLICENCE=LICENSE
#         -DSTAGE=<scratch folder> -DFOLDER=srlatch-<version>-web -DZIP=<file.zip> -P WebPackaging.cmake
# The zip is the same bytes for the same files: entries sorted by name, modes 644, every time
# SOURCE_DATE_EPOCH's (or the build's time without it), taken in UTC.
if(CMAKE_SCRIPT_MODE_FILE)
    foreach(var SITE SINGLE README LICENCE STAGE FOLDER ZIP)
        if(NOT DEFINED ${var})
            message(FATAL_ERROR "WebPackaging.cmake: ${var} is not set")
        endif()
    endforeach()
    file(REMOVE_RECURSE ${STAGE})
    set(top ${STAGE}/${FOLDER})
    file(GLOB_RECURSE site RELATIVE ${SITE} ${SITE}/*)
    foreach(f IN LISTS site)
        get_filename_component(dir ${top}/${f} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(COPY_FILE ${SITE}/${f} ${top}/${f})
    endforeach()
    file(COPY_FILE ${SINGLE} ${top}/srlatch.html)
    file(COPY_FILE ${README} ${top}/README.txt)
    file(COPY_FILE ${LICENCE} ${top}/LICENSE)
    file(GLOB_RECURSE entries RELATIVE ${STAGE} ${STAGE}/*)
    list(SORT entries)
    foreach(f IN LISTS entries)
        file(CHMOD ${STAGE}/${f} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
    # only files are named: a folder would be walked in the file system's order
    list(JOIN entries "\n" listing)
    file(WRITE ${STAGE}.files "${listing}\n")
    string(TIMESTAMP mtime "%Y-%m-%d %H:%M:%S UTC" UTC)
    file(REMOVE ${ZIP})
    # A zip entry's time is a local one: packed in UTC, it is the same in every zone.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                            ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=${mtime}
                            --files-from=${STAGE}.files
                    WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "WebPackaging.cmake: packing ${ZIP} failed")
    endif()
    return()
endif()

set(srlatch_web_zip ${CMAKE_BINARY_DIR}/srlatch-${PROJECT_VERSION}-web.zip)
add_custom_command(OUTPUT ${srlatch_web_zip}
    COMMAND ${CMAKE_COMMAND} -DSITE=$<TARGET_FILE_DIR:srlatch>
            -DSINGLE=$<TARGET_FILE:srlatch_single_file> -DREADME=${SRLATCH_USER_README}
            -DLICENCE=${PROJECT_SOURCE_DIR}/LICENSE -DSTAGE=${CMAKE_BINARY_DIR}/zip
            -DFOLDER=srlatch-${PROJECT_VERSION}-web -DZIP=${srlatch_web_zip}
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS srlatch srlatch_single_file ${SRLATCH_USER_README} ${PROJECT_SOURCE_DIR}/LICENSE
            ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Packing srlatch-${PROJECT_VERSION}-web.zip" VERBATIM)
add_custom_target(web_zip ALL DEPENDS ${srlatch_web_zip})
