# The web zip holds the site (with what makes it installable), the single page, the README and
# the licence, in one folder.
#   cmake -DZIP=srlatch-<version>-web.zip -DFOLDER=srlatch-<version>-web -P check_zip.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot list ${ZIP}")
endif()
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$|^$")
list(SORT entries)
set(expected index.html index.js index.wasm index.wasm.js page.css start.js app.webmanifest
    service-worker.js icons/srlatch-16.png icons/srlatch-32.png icons/srlatch-48.png
    icons/srlatch-64.png icons/srlatch-128.png icons/srlatch-256.png srlatch.html README.md
    LICENSE)
list(TRANSFORM expected PREPEND "${FOLDER}/")
list(SORT expected)
if(NOT entries STREQUAL expected)
    message(FATAL_ERROR "${ZIP} holds\n  ${entries}\nnot\n  ${expected}")
endif()
