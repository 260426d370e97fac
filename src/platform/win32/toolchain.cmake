# The Win32 back end's part of the whole build, included by the top level before any target:
# the resource compiler, for the resource script that carries the icon, manifest and layout
# (the program's, and its tests' and benchmarks').
if(SRLATCH_GUI)
    enable_language(RC)
endif()
