# Finishes a site once its program is linked: its wasm also as a script (for frames that
# cannot fetch it), and, for an installable site, the service worker that keeps every file
# of the folder under a version made from their content.
#   cmake -DDIR=site -DWASM=index.wasm [-DWORKER=service-worker.js -DTEMPLATE=file] -P site.cmake
file(READ ${DIR}/${WASM} hex HEX)
file(WRITE ${DIR}/${WASM}.js.new "self.srlatchWasmHex=\"${hex}\";\n")
file(COPY_FILE ${DIR}/${WASM}.js.new ${DIR}/${WASM}.js ONLY_IF_DIFFERENT)
file(REMOVE ${DIR}/${WASM}.js.new)
if(NOT WORKER)
    return()
endif()
# The script form of the wasm is left out: it serves only frames without an origin, which
# have no service worker.
file(GLOB_RECURSE files RELATIVE ${DIR} ${DIR}/*)
list(REMOVE_ITEM files ${WORKER} ${WASM}.js)
list(SORT files)
set(sums "")
set(SRLATCH_SITE_FILES "'./'")
foreach(file IN LISTS files)
    file(SHA256 ${DIR}/${file} sum)
    string(APPEND sums "${file} ${sum}\n")
    string(APPEND SRLATCH_SITE_FILES ", '${file}'")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 SRLATCH_SITE_VERSION)
configure_file(${TEMPLATE} ${DIR}/${WORKER} @ONLY)
