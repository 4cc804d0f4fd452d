#pragma once

#include <QString>
#include <QTest>

// The line each level of message makes: the rows of a type/line table, for
// the handler's own format and for what reaches a log window.
inline void addLogLineRows()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("debug") << int(QtDebugMsg) << "Debug: abc";
    QTest::newRow("warning") << int(QtWarningMsg) << "Warning: abc";
    QTest::newRow("critical") << int(QtCriticalMsg) << "Critical: abc";
    QTest::newRow("fatal") << int(QtFatalMsg) << "Fatal: abc";
    QTest::newRow("info has no word") << int(QtInfoMsg) << " abc";
}
