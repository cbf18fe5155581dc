#pragma once

#include "clock.h"

#include <QDateTime>

// Puts the whole program on a time of the test's choosing for as long as it lives; the
// system clock comes back when it goes. The time moves only when the test moves it.
class TestClock {
public:
    explicit TestClock(const QDateTime& start) { set(start); }
    ~TestClock() { Clock::setSource({}); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    // A copy goes to the clock each time, so a thread that logs never reads a time that
    // is being written.
    void set(const QDateTime& when)
    {
        m_now = when;
        Clock::setSource([when] { return when; });
    }
    void advanceSecs(qint64 seconds) { set(m_now.addSecs(seconds)); }
    QDateTime now() const { return m_now; }

private:
    QDateTime m_now;
};
