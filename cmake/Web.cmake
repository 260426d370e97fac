# The browser build (emscripten): flags every target of it shares.
# C++ exceptions cross the JavaScript boundary the portable way, since the program's one
# waiting call (the error report) needs Asyncify, which goes with JavaScript-based ones.
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/bit_cast.h")
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# Tests and tools run in node: the host's files are theirs (test data, tables).
set(SRLATCH_WEB_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1)
