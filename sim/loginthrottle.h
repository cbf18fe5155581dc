#pragma once

#include "serviceanswer.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

// Slows down guessing a secret: a run of wrong guesses at one subject (an account's
// password, the SMS code sent to a phone), or from one client address, shuts that subject
// or address out for a while. Both keys count, so guessing many subjects from one place
// and one subject from many places are both slowed.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int subjectFailures = 5;
    // Every client of the simulator shares 127.0.0.1, so the address allows more.
    static constexpr int addressFailures = 20;
    static constexpr std::chrono::seconds window{60};
    static constexpr std::chrono::seconds lockout{60};

    // What a shut-out subject or address is answered, whichever secret it guessed at.
    static ServiceAnswer refusal();

    // Runs attempt unless the subject or the address is shut out; then refusal() comes
    // instead and attempt does not run, so a right guess during the lock-out tells nothing
    // and costs nothing. An answer with errorCode wrongCode counts against both keys; a
    // success clears the subject's run, not the address's.
    ServiceAnswer guard(const QString& subject, const QString& address, const QString& wrongCode,
                        const std::function<ServiceAnswer()>& attempt);
    void clear();

private:
    struct Record {
        std::deque<Clock::time_point> failures;
        Clock::time_point lockedUntil{};
    };
    bool blocked(const QString& subject, const QString& address);
    void failed(const QString& subject, const QString& address);
    void succeeded(const QString& subject);
    bool blockedLocked(const QHash<QString, Record>& table, const QString& key, Clock::time_point now) const;
    void note(QHash<QString, Record>& table, const QString& key, int limit, Clock::time_point now);

    std::mutex mutex;
    QHash<QString, Record> subjects;
    QHash<QString, Record> addresses;
};
