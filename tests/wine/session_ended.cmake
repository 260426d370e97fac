# Fails when the Wine session's record is still there: its clean-up did not stop the X server
# and wineserver it started. cmake -DSTATE=<state folder> -P session_ended.cmake
if(EXISTS "${STATE}/session")
    file(READ "${STATE}/session" session)
    message(FATAL_ERROR "the Wine session outlived the suite: ${session}")
endif()
message(STATUS "no Wine session left in ${STATE}")
