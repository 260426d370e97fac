# The web zip holds, in one folder, every file of the site, the single page, the user's
# README.txt and the licence, each byte for byte its source, in the order of their names.
#   cmake -DZIP=srlatch-<version>-web.zip -DFOLDER=srlatch-<version>-web -DSITE=<site folder>
#         -DSINGLE=srlatch.html -DREADME=<user readme> -DLICENCE=LICENSE -P check_zip.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot list ${ZIP}")
endif()
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$|^$")

file(GLOB_RECURSE site RELATIVE ${SITE} ${SITE}/*)
foreach(required index.html index.js index.wasm index.wasm.js page.css start.js app.webmanifest
                 service-worker.js icons/srlatch-32.png)
    if(NOT required IN_LIST site)
        message(FATAL_ERROR "the site ${SITE} has no ${required}")
    endif()
endforeach()
set(sources)
foreach(f IN LISTS site)
    list(APPEND sources "${f}=${SITE}/${f}")
endforeach()
list(APPEND sources "srlatch.html=${SINGLE}" "README.txt=${README}" "LICENSE=${LICENCE}")
set(expected)
foreach(pair IN LISTS sources)
    string(REGEX REPLACE "=.*" "" name "${pair}")
    list(APPEND expected "${FOLDER}/${name}")
endforeach()
list(SORT expected)
# in the zip's own order: packed in a directory's order, it would differ between file systems
if(NOT entries STREQUAL expected)
    message(FATAL_ERROR "${ZIP} holds, in this order,\n  ${entries}\nnot\n  ${expected}")
endif()

string(RANDOM LENGTH 8 tag)
set(scratch ${CMAKE_CURRENT_BINARY_DIR}/check_zip-${tag})
file(MAKE_DIRECTORY ${scratch})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${scratch}
                RESULT_VARIABLE rc)
set(wrong)
foreach(pair IN LISTS sources)
    string(REGEX REPLACE "=.*" "" name "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" source "${pair}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${scratch}/${FOLDER}/${name} ${source}
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        list(APPEND wrong "${name} (not ${source})")
    endif()
endforeach()
file(REMOVE_RECURSE ${scratch})
if(NOT rc EQUAL 0 OR wrong)
    message(FATAL_ERROR "${ZIP}: not unpacked, or these differ from their sources: ${wrong}")
endif()
