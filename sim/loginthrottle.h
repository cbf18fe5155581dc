#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <deque>
#include <mutex>

// Slows down password guessing: a run of wrong passwords for one account, or from one
// client address, shuts that account or address out for a while. Both keys count, so
// guessing many accounts from one place and one account from many places are both slowed.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int accountFailures = 5;
    // Every client of the simulator shares 127.0.0.1, so the address allows more.
    static constexpr int addressFailures = 20;
    static constexpr std::chrono::seconds window{60};
    static constexpr std::chrono::seconds lockout{60};

    // True while the account or the address may not try.
    bool blocked(const QString& account, const QString& address);
    void failed(const QString& account, const QString& address);
    // A right password clears the account's run, not the address's.
    void succeeded(const QString& account);
    void clear();

private:
    struct Record {
        std::deque<Clock::time_point> failures;
        Clock::time_point lockedUntil{};
    };
    bool blockedLocked(const QHash<QString, Record>& table, const QString& key, Clock::time_point now) const;
    void note(QHash<QString, Record>& table, const QString& key, int limit, Clock::time_point now);

    std::mutex mutex;
    QHash<QString, Record> accounts;
    QHash<QString, Record> addresses;
};
