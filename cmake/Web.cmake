# The browser build (emscripten): flags every target of it shares.
# C++ exceptions cross the JavaScript boundary the portable way, since the program's one
# waiting call (the error report) needs Asyncify, which goes with JavaScript-based ones.
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/bit_cast.h")
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# Tests and tools run in node: the host's files are theirs (test data, tables).
set(SRLATCH_WEB_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# srlatch_web_page(target NAME name DIR dir [SINGLE_FILE])
# Makes `target` a page: DIR/<output name>.html with its script and wasm beside it, or one
# file with everything inside (SINGLE_FILE: it runs opened from the disk). NAME is the
# program's name on the page (its title until the form sets one, and the report's title).
function(srlatch_web_page target)
    cmake_parse_arguments(P "SINGLE_FILE" "NAME;DIR" "" ${ARGN})
    set(shell ${CMAKE_CURRENT_BINARY_DIR}/${target}-shell.html)
    set(SRLATCH_PAGE_NAME ${P_NAME})
    set_target_properties(${target} PROPERTIES SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${P_DIR})
    # The page is small and written by hand; the toolchain's HTML minifier is not needed.
    target_link_options(${target} PRIVATE "SHELL:--shell-file ${shell}" -sENVIRONMENT=web
                        -sMINIFY_HTML=0)
    # The smaller allocator: the program allocates little, and every byte is on the wire.
    target_link_options(${target} PRIVATE -sMALLOC=emmalloc)
    if(P_SINGLE_FILE)
        target_link_options(${target} PRIVATE -sSINGLE_FILE=1)
        set(SRLATCH_PAGE_PRELOAD "")
    else()
        # The wasm is asked for with the page, not only once its script has run.
        get_target_property(output ${target} OUTPUT_NAME)
        if(NOT output)
            set(output ${target})
        endif()
        set(SRLATCH_PAGE_PRELOAD
            "<link rel=\"preload\" href=\"${output}.wasm\" as=\"fetch\" type=\"application/wasm\" crossorigin>")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/src/platform/dom/shell.html ${shell} @ONLY)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${shell})
endfunction()
