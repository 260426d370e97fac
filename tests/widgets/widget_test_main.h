// main() of an in-process widget test: the application object comes up first, as in the
// program, and goes down before the process's static clean-up, where Qt is already gone.
#pragma once

#include "platform/application.h"

#include <QTest>

template <class Test> int runWidgetTest(int argc, char* argv[]) {
    Application.Initialize(argc, argv);
    int failures = 0;
    {
        Test test;
        failures = QTest::qExec(&test, argc, argv);
    }
    Application.destroy();
    return failures;
}
