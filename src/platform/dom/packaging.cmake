# The browser build packed for a static web host or a learning platform:
# srlatch-<version>-web.zip holds, in one folder srlatch-<version>-web, the site (every file
# the build puts in its site folder: the page, its script and wasm, its style, start script,
# manifest, icons and service worker), the single self-contained page srlatch.html, the user's
# README.txt and the licence.
#
# Included by the DOM back end's CMakeLists.txt; the packing itself runs this file as a script:
#   cmake -DSITE=<site folder> -DSINGLE=srlatch.html -DREADME=<user readme> -DLICENCE=LICENSE
#         -DSTAGE=<scratch folder> -DFOLDER=srlatch-<version>-web -DZIP=<file.zip> -P packaging.cmake
# The zip is the same bytes for the same files: entries sorted by name, modes 644, one time,
# SOURCE_DATE_EPOCH's (or the build's without it), nothing of the file system's (zip_files.py).
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_policy(VERSION 3.25)
    foreach(var SITE SINGLE README LICENCE STAGE FOLDER ZIP)
        if(NOT DEFINED ${var})
            message(FATAL_ERROR "packaging.cmake: ${var} is not set")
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
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(mtime $ENV{SOURCE_DATE_EPOCH})
    else()
        string(TIMESTAMP mtime "%s" UTC)
    endif()
    find_program(PYTHON3 NAMES python3 REQUIRED)
    file(REMOVE ${ZIP})
    execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/../../../cmake/zip_files.py ${ZIP} ${mtime} ${STAGE}
                            ${entries}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "packaging.cmake: packing ${ZIP} failed")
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
    DEPENDS srlatch srlatch_site srlatch_single_file $<TARGET_FILE_DIR:srlatch>/service-worker.js
            ${SRLATCH_USER_README} ${PROJECT_SOURCE_DIR}/LICENSE
            ${CMAKE_CURRENT_LIST_FILE} ${CMAKE_CURRENT_LIST_DIR}/../../../cmake/zip_files.py
    COMMENT "Packing srlatch-${PROJECT_VERSION}-web.zip" VERBATIM)
add_custom_target(web_zip ALL DEPENDS ${srlatch_web_zip})
