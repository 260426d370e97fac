# The browser build packed for a static web host or a learning platform:
# srlatch-<version>-web.zip holds the site (every file of its folder: index.html, its script
# and wasm, its style, start script, manifest, icons and service worker), the single
# self-contained page, the README and the licence.
set(srlatch_web_zip ${CMAKE_BINARY_DIR}/srlatch-${PROJECT_VERSION}-web.zip)
set(srlatch_web_stage ${CMAKE_BINARY_DIR}/zip/srlatch-${PROJECT_VERSION}-web)
add_custom_command(OUTPUT ${srlatch_web_zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${srlatch_web_stage}
    COMMAND ${CMAKE_COMMAND} -E copy_directory $<TARGET_FILE_DIR:srlatch> ${srlatch_web_stage}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:srlatch_single_file> ${PROJECT_SOURCE_DIR}/README.md
            ${PROJECT_SOURCE_DIR}/LICENSE ${srlatch_web_stage}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
            ${CMAKE_COMMAND} -E tar cf ${srlatch_web_zip} --format=zip
            srlatch-${PROJECT_VERSION}-web
    DEPENDS srlatch srlatch_site srlatch_single_file $<TARGET_FILE_DIR:srlatch>/service-worker.js
            ${PROJECT_SOURCE_DIR}/README.md
            ${PROJECT_SOURCE_DIR}/LICENSE
    COMMENT "Packing srlatch-${PROJECT_VERSION}-web.zip")
add_custom_target(web_zip ALL DEPENDS ${srlatch_web_zip})
