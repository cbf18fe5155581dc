#pragma once

// A widget test's main(): the application with the program's identity (so the data folder
// is $XDG_DATA_HOME/ZQMeeting), an empty record, then the test.
//
//     int main(int argc, char** argv) { return runAppTest<TestHomeScreen>(argc, argv); }

#include "basevalues.h"

#include <QApplication>
#include <QtTest>

template <typename Test> int runAppTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    baseValues = new BaseValues;
    Test test;
    return QTest::qExec(&test, argc, argv);
}
