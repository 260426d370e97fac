# The Qt back end's part of the whole build, included by the top level before any target:
# Qt found once for every folder (the program, its tests and benchmarks), and Qt's project
# defaults (moc, uic).
if(SRLATCH_GUI)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Test)
    qt_standard_project_setup()
endif()
