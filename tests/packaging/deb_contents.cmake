# Packs the build's Debian package into SCRATCH and checks its contents there:
#   cmake -DCPACK=cpack -DCONFIG=<build>/CPackConfig.cmake -DSCRATCH=<folder>
#         -DCHECK=scripts/check-package -P deb_contents.cmake
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${SCRATCH}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack -G DEB failed (${status})")
endif()
file(GLOB debs ${SCRATCH}/srlatch_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages: ${debs}")
endif()
execute_process(COMMAND ${CHECK} --contents ${debs} RESULT_VARIABLE status)
file(REMOVE_RECURSE ${SCRATCH})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "check-package --contents failed (${status})")
endif()
