#pragma once

// The messages the program logs (qDebug(), qWarning(), ...) while a LogCapture lives, kept
// in order for the test to read, and passed on to the handler before it so the test's own
// log still shows them. Ending with the instance, the capture cannot outlive a case that
// returned early on a failed check. One capture at a time.
//
//     LogCapture log;
//     request.send();
//     QVERIFY2(log.text().contains("reply without a usable result"), qPrintable(log.text()));

#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // What was logged so far, one message a line.
    QStringList lines() const;
    QString text() const { return lines().join(QLatin1Char('\n')); }
    void clear();
    // Hands the log back to the handler before this one; what was captured stays readable.
    void stop();

private:
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    bool m_active = false;
};
