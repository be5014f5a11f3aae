// The main of a Qt Test program that tests the program's windows.
#pragma once

#include "ApplicationSetup.h"

#include <QApplication>
#include <QTest>

// Qt Test's own main for widget tests, with the application set up as the program's main sets it
// up, so that the windows are tested in the style, and with the texts, that users get.
#define ORVIK_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char* argv[]) {                                                             \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        orvik::setUpApplication(app);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
