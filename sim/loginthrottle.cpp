#include "loginthrottle.h"

constexpr std::chrono::seconds LoginThrottle::window;
constexpr std::chrono::seconds LoginThrottle::lockout;

bool LoginThrottle::blockedLocked(const QHash<QString, Record>& table, const QString& key,
                                  Clock::time_point now) const
{
    const auto it = table.constFind(key);
    return it != table.constEnd() && it->lockedUntil > now;
}

bool LoginThrottle::blocked(const QString& account, const QString& address)
{
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex);
    return blockedLocked(accounts, account, now) || blockedLocked(addresses, address, now);
}

void LoginThrottle::note(QHash<QString, Record>& table, const QString& key, int limit, Clock::time_point now)
{
    Record& r = table[key];
    r.failures.push_back(now);
    while (!r.failures.empty() && now - r.failures.front() > window)
        r.failures.pop_front();
    if (int(r.failures.size()) >= limit) {
        r.lockedUntil = now + lockout;
        r.failures.clear();
    }
}

void LoginThrottle::failed(const QString& account, const QString& address)
{
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex);
    // Forget stale entries now and then so that a stream of made-up account names
    // cannot grow the tables without end.
    if (accounts.size() > 10000 || addresses.size() > 10000) {
        for (QHash<QString, Record>* t : {&accounts, &addresses})
            for (auto it = t->begin(); it != t->end();)
                it = (it->lockedUntil <= now && (it->failures.empty() || now - it->failures.back() > window))
                         ? t->erase(it)
                         : std::next(it);
    }
    note(accounts, account, accountFailures, now);
    note(addresses, address, addressFailures, now);
}

void LoginThrottle::succeeded(const QString& account)
{
    std::lock_guard<std::mutex> lock(mutex);
    accounts.remove(account);
}

void LoginThrottle::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    accounts.clear();
    addresses.clear();
}
