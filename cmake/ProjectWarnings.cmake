# One place for the project's warning flags and for adding a test with them.
option(SRLATCH_WERROR "Treat warnings as errors" OFF)

# The Windows program, and its start-up yardstick built as it is.
set(SRLATCH_LTO_PROGRAMS srlatch bench_bare_window)

# srlatch_warnings(target): the warning flags, and the flags that every target of the project
# shares (called for each one).
function(srlatch_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(SRLATCH_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # The Windows program is linked with link-time optimisation (a tenth smaller). Its
        # libraries carry the optimiser's form beside the machine code, so that every other
        # program links them without: GCC 12 fails on GoogleTest's code under it.
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            target_compile_options(${target} PRIVATE -flto=auto -ffat-lto-objects)
        elseif(target IN_LIST SRLATCH_LTO_PROGRAMS)
            target_compile_options(${target} PRIVATE -flto=auto)
            target_link_options(${target} PRIVATE -flto=auto)
        elseif(type STREQUAL "EXECUTABLE")
            target_link_options(${target} PRIVATE -fno-lto)
        endif()
    endif()
endfunction()

# srlatch_add_test(NAME name SOURCES ... LIBS ... LABELS ... [ENVIRONMENT ...])
# Builds an executable with the project's warnings and registers it with CTest.
function(srlatch_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;ARGS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
    if(EMSCRIPTEN)
        target_link_options(${T_NAME} PRIVATE ${SRLATCH_WEB_NODE_LINK_OPTIONS})
    endif()
    srlatch_warnings(${T_NAME})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${T_ARGS})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
    if(T_ENVIRONMENT)
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
endfunction()
