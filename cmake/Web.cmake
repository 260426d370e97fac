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
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${P_DIR})
    target_link_options(${target} PRIVATE -sENVIRONMENT=web)
    # The smaller allocator: the program allocates little, and every byte is on the wire.
    target_link_options(${target} PRIVATE -sMALLOC=emmalloc)
    if(P_SINGLE_FILE)
        # The toolchain writes the page, with the script and the wasm inside. The page is small
        # and written by hand; the toolchain's HTML minifier is not needed.
        set_target_properties(${target} PROPERTIES SUFFIX .html)
        target_link_options(${target} PRIVATE "SHELL:--shell-file ${shell}" -sMINIFY_HTML=0
                            -sSINGLE_FILE=1)
        set(SRLATCH_PAGE_PRELOAD "")
        configure_file(${PROJECT_SOURCE_DIR}/src/platform/dom/shell.html ${shell} @ONLY)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${shell})
        return()
    endif()
    # The toolchain makes the script and the wasm; the page is written here (the toolchain's
    # own page loads the script async, after the page's first frame). The wasm is asked for
    # with the page and compiled while the page and its script still load; the script then
    # starts the program on it at once when it is ready by then.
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
    # The script is asked for from the head and runs once the page is parsed; the page is not
    # drawn before it has run (blocking="render"): no empty frame is drawn while the parser
    # waits for it, which would hold up the window's.
    # The wasm's fetch is started by the head's script itself, with no <link rel=preload>: WebKit
    # does not hand a preload to fetch() and would fetch the wasm twice.
    string(CONFIGURE [=[<script defer blocking="render" src="@output@.js"></script>
<script>
  var srlatchWasm = (function() {
    var get = function() { return fetch('@output@.wasm', { credentials: 'same-origin' }); };
    var ready = null;
    var compiled = WebAssembly.compileStreaming(get()).catch(function() {
      // Served as another type than application/wasm: compiled from its bytes.
      return get().then(function(response) { return response.arrayBuffer(); })
        .then(function(bytes) { return WebAssembly.compile(bytes); });
    });
    compiled.then(function(module) { ready = module; }, function() {});
    return {
      instantiate: function(imports, done) {
        if (ready) {
          done(new WebAssembly.Instance(ready, imports));
        } else {
          compiled.then(function(module) { return WebAssembly.instantiate(module, imports); })
            .then(function(instance) { done(instance); }, function(reason) { abort(reason); });
        }
        return {};
      }
    };
  })();
</script>]=] SRLATCH_PAGE_PRELOAD @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/src/platform/dom/shell.html ${shell} @ONLY)
    file(READ ${shell} page)
    string(REPLACE "{{{ SCRIPT }}}" "" page "${page}")
    file(WRITE ${shell}.page "${page}")
    configure_file(${shell}.page ${P_DIR}/${output}.html COPYONLY)
endfunction()
