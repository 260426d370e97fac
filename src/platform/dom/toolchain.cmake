# The browser build (emscripten): flags every target of it shares, included by the top level
# before any target is made.
# C++ exceptions cross the JavaScript boundary the portable way, since the program's one
# waiting call (the error report) needs Asyncify, which goes with JavaScript-based ones.
add_compile_options(-fexceptions "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web/bit_cast.h")
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# Tests and tools run in node: the host's files are theirs (test data, tables).
set(SRLATCH_WEB_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1)
# ... and so do the build's own tools (the layout check), on the host's files: no copy of them
# is built for the build machine.
set(SRLATCH_TOOL_LINK_OPTIONS ${SRLATCH_WEB_NODE_LINK_OPTIONS})
set(SRLATCH_TOOLS_RUN_ON_THE_HOST ON)
# In node the program's standard error cannot be moved into a file (GoogleTest's capture
# reads an empty one).
set(SRLATCH_NO_STDERR_CAPTURE ON)
# GoogleTest built from source without threads: the browser build has none.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)

# srlatch_web_page(target NAME name DIR dir [SINGLE_FILE] [APP])
# Makes `target` a page: DIR/<output name>.html with its script, its wasm, its style and its
# start script beside it, or one file with everything inside (SINGLE_FILE: it runs opened from
# the disk). NAME is the program's name on the page (its title until the form sets one, and
# the report's title). APP: the site is also an installable web app that runs without the
# network (a manifest, the icons and a service worker). Target `<target>_site` finishes it.
set(SRLATCH_PAGE_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/dom)
# The site's own policy, as strict as a careful host's; the single file's inline scripts and
# style keep it from declaring one.
set(SRLATCH_PAGE_POLICY "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'")
# The page's style and start script as the page gets them: their comments are for readers of
# the sources, not for the wire.
function(srlatch_page_file source output)
    file(READ ${source} text)
    if(source MATCHES "\\.css$")
        string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/\n?" "" text "${text}")
    else()
        string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" text "${text}")
        string(REGEX REPLACE "^\n" "" text "${text}")
        string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
    endif()
    file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

# The window is written into the page at build time by the site's program run in node on a
# document of its own (jsdom): its elements and style are there before any script runs.
find_program(SRLATCH_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(SRLATCH_NODE_MODULES jsdom/package.json PATHS $ENV{NODE_PATH} /usr/share/nodejs
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# WINDOW: the program's main window is written into the site's page; WINDOW_FROM site: the
# single file's, as the site's program wrote it.
function(srlatch_web_page target)
    cmake_parse_arguments(P "SINGLE_FILE;APP;WINDOW" "NAME;DIR;WINDOW_FROM" "" ${ARGN})
    set(window_script ${SRLATCH_PAGE_SOURCES}/window.cmake)
    set(shell ${CMAKE_CURRENT_BINARY_DIR}/${target}-shell.html)
    set(SRLATCH_PAGE_NAME ${P_NAME})
    set(css ${SRLATCH_PAGE_SOURCES}/page.css)
    set(start ${SRLATCH_PAGE_SOURCES}/start.js)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${P_DIR})
    target_link_options(${target} PRIVATE -sENVIRONMENT=web)
    # The smaller allocator: the program allocates little, and every byte is on the wire.
    target_link_options(${target} PRIVATE -sMALLOC=emmalloc)
    if(P_SINGLE_FILE)
        # The toolchain writes the page, with the script and the wasm inside. The page is small
        # and written by hand; the toolchain's HTML minifier is not needed.
        set_target_properties(${target} PROPERTIES SUFFIX .html)
        target_link_options(${target} PRIVATE -sMINIFY_HTML=0
                            -sSINGLE_FILE=1)
        srlatch_page_file(${css} ${CMAKE_CURRENT_BINARY_DIR}/${target}-page.css)
        srlatch_page_file(${start} ${CMAKE_CURRENT_BINARY_DIR}/${target}-start.js)
        file(READ ${CMAKE_CURRENT_BINARY_DIR}/${target}-page.css style)
        file(READ ${CMAKE_CURRENT_BINARY_DIR}/${target}-start.js script)
        # An empty icon: opened from the disk, the page would ask for a favicon.ico beside it.
        set(SRLATCH_PAGE_HEAD "<link rel=\"icon\" href=\"data:,\">
<style>
${style}</style>
<script data-name=\"${P_NAME}\">
${script}</script>")
        configure_file(${SRLATCH_PAGE_SOURCES}/shell.html ${shell} @ONLY)
        set(window ${CMAKE_CURRENT_BINARY_DIR}/${P_WINDOW_FROM}-window.json)
        # Named .html: the toolchain would run another kind of file through its preprocessor.
        set(written_shell ${CMAKE_CURRENT_BINARY_DIR}/${target}-window-shell.html)
        add_custom_command(OUTPUT ${written_shell}
            COMMAND ${CMAKE_COMMAND} -DWINDOW=${window} -DTEMPLATE=${shell} -DPAGE=${written_shell}
                    -P ${window_script}
            DEPENDS ${window} ${shell} ${window_script}
            COMMENT "Writing the window into ${target}'s page")
        add_custom_target(${target}_window DEPENDS ${written_shell})
        add_dependencies(${target}_window ${P_WINDOW_FROM}_site)
        add_dependencies(${target} ${target}_window)
        target_link_options(${target} PRIVATE "SHELL:--shell-file ${written_shell}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${written_shell})
        return()
    endif()
    # The toolchain makes the script and the wasm; the page is written here (the toolchain's
    # own page loads the script async, after the page's first frame).
    set_target_properties(${target} PROPERTIES SUFFIX .js)
    # The script is compiled whole while it streams in, off the page's main thread: nearly
    # all of it runs at start, and compiled on first call it would hold up the first frame.
    target_link_options(${target} PRIVATE
                        "SHELL:--extern-pre-js ${PROJECT_SOURCE_DIR}/cmake/web/compile-at-load.js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
                 ${PROJECT_SOURCE_DIR}/cmake/web/compile-at-load.js)
    get_target_property(output ${target} OUTPUT_NAME)
    if(NOT output)
        set(output ${target})
    endif()
    set(worker "")
    set(app_head "")
    set(app_files "")
    if(P_APP)
        set(worker service-worker.js)
        file(GLOB icons CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/srlatch-*.png)
        set(SRLATCH_PAGE_ICONS "")
        foreach(icon IN LISTS icons)
            get_filename_component(icon_name ${icon} NAME)
            string(REGEX REPLACE "^srlatch-([0-9]+)\\.png$" "\\1" size ${icon_name})
            if(SRLATCH_PAGE_ICONS)
                string(APPEND SRLATCH_PAGE_ICONS ",\n")
            endif()
            string(APPEND SRLATCH_PAGE_ICONS "    { \"src\": \"icons/${icon_name}\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\" }")
            configure_file(${icon} ${P_DIR}/icons/${icon_name} COPYONLY)
            list(APPEND app_files ${P_DIR}/icons/${icon_name})
        endforeach()
        configure_file(${SRLATCH_PAGE_SOURCES}/app.webmanifest ${P_DIR}/app.webmanifest @ONLY)
        list(APPEND app_files ${P_DIR}/app.webmanifest)
        set(app_head "
<link rel=\"icon\" href=\"icons/srlatch-32.png\" sizes=\"32x32\" type=\"image/png\">
<link rel=\"manifest\" href=\"app.webmanifest\">")
    endif()
    # The policy comes first, so that it covers everything the page asks for. The window is
    # in the page, its style in the page's one style sheet, and drawn before any script has
    # run. The start script runs once the page is parsed (it does not hold up the parser:
    # measured, that held up the first frame); it asks for the wasm and compiles it, and adds
    # the program's script once the window has been drawn (data-program).
    set(SRLATCH_PAGE_HEAD "<meta http-equiv=\"Content-Security-Policy\" content=\"${SRLATCH_PAGE_POLICY}\">
<link rel=\"stylesheet\" href=\"page.css\">${app_head}
<script defer src=\"start.js\" data-name=\"${P_NAME}\" data-wasm=\"${output}.wasm\" data-program=\"${output}.js\" data-worker=\"${worker}\"></script>")
    configure_file(${SRLATCH_PAGE_SOURCES}/shell.html ${shell} @ONLY)
    file(READ ${shell} page)
    string(REPLACE "{{{ SCRIPT }}}" "" page "${page}")
    file(WRITE ${shell}.page "${page}")
    # The page's style, the written window's rules after it (window.cmake).
    srlatch_page_file(${css} ${CMAKE_CURRENT_BINARY_DIR}/${target}-page.css)
    srlatch_page_file(${start} ${P_DIR}/start.js)
    set(finished ${P_DIR}/${output}.wasm.js)
    set(worker_args "")
    if(P_APP)
        list(APPEND finished ${P_DIR}/${worker})
        set(worker_args -DWORKER=${worker} -DTEMPLATE=${SRLATCH_PAGE_SOURCES}/service-worker.js)
    endif()
    set(window ${CMAKE_CURRENT_BINARY_DIR}/${target}-window.json)
    list(APPEND finished ${P_DIR}/${output}.html ${P_DIR}/page.css)
    if(P_WINDOW)
        list(APPEND finished ${window})
        set(write_window COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${SRLATCH_NODE_MODULES}
                ${SRLATCH_NODE} ${SRLATCH_PAGE_SOURCES}/write-window.js ${P_DIR}/${output}.js
                ${P_DIR}/${output}.wasm ${P_DIR}/start.js ${P_NAME} ${window})
    else()
        # No window written: the page's root stays empty until the program runs.
        file(WRITE ${window} "{\"title\":\"${P_NAME}\",\"html\":\"<div id=\\\"srlatch\\\"></div>\",\"css\":\"\"}\n")
        set(write_window "")
    endif()
    add_custom_command(OUTPUT ${finished}
        ${write_window}
        COMMAND ${CMAKE_COMMAND} -DWINDOW=${window} -DTEMPLATE=${shell}.page
                -DPAGE=${P_DIR}/${output}.html -DSTYLE=${P_DIR}/page.css
                -DBASE_STYLE=${CMAKE_CURRENT_BINARY_DIR}/${target}-page.css -P ${window_script}
        COMMAND ${CMAKE_COMMAND} -DDIR=${P_DIR} -DWASM=${output}.wasm ${worker_args}
                -P ${PROJECT_SOURCE_DIR}/cmake/web/site.cmake
        DEPENDS ${target} $<TARGET_FILE:${target}> ${shell}.page ${CMAKE_CURRENT_BINARY_DIR}/${target}-page.css
                ${SRLATCH_PAGE_SOURCES}/write-window.js ${window_script}
                ${P_DIR}/start.js ${app_files} ${SRLATCH_PAGE_SOURCES}/service-worker.js
                ${PROJECT_SOURCE_DIR}/cmake/web/site.cmake
        COMMENT "Finishing the site of ${target}")
    add_custom_target(${target}_site ALL DEPENDS ${finished})
endfunction()
