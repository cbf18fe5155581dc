/*
 * Counts wrong guesses in two tables, one keyed by subject and one by address, under a single
 * mutex. A guarded attempt first looks for a lock-out in both, then runs without the mutex held.
 * Its answer decides whether a failure is noted in both tables or the subject's entry is dropped;
 * other errors change nothing.
 */
#include "loginthrottle.h"

// Operators in std::chrono take their operands by reference, so before C++17 these constants need
// a definition outside the class.
constexpr std::chrono::seconds LoginThrottle::window;
constexpr std::chrono::seconds LoginThrottle::lockout;

bool LoginThrottle::blockedLocked(const QHash<QString, Record>& table, const QString& key,
                                  Clock::time_point now) const
{
    const auto it = table.constFind(key);
    return it != table.constEnd() && it->lockedUntil > now;
}

ServiceAnswer LoginThrottle::refusal()
{
    return ServiceAnswer::fail(QStringLiteral("1006"), QStringLiteral("登录失败次数过多，请稍后再试"));
}

ServiceAnswer LoginThrottle::guard(const QString& subject, const QString& address, const QString& wrongCode,
                                   const std::function<ServiceAnswer()>& attempt)
{
    if (blocked(subject, address))
        return refusal();
    const ServiceAnswer answer = attempt();
    if (answer.errorCode == wrongCode)
        failed(subject, address);
    else if (answer.success)
        succeeded(subject);
    return answer;
}

bool LoginThrottle::blocked(const QString& subject, const QString& address)
{
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex);
    return blockedLocked(subjects, subject, now) || blockedLocked(addresses, address, now);
}

void LoginThrottle::note(QHash<QString, Record>& table, const QString& key, int limit, Clock::time_point now)
{
    Record& r = table[key];
    r.failures.push_back(now);
    // The test is strict: a failure exactly 60 seconds old still counts.
    while (!r.failures.empty() && now - r.failures.front() > window)
        r.failures.pop_front();
    if (int(r.failures.size()) >= limit) {
        r.lockedUntil = now + lockout;
        // The run starts afresh after the lock-out: with a limit of 5, five new failures are
        // needed to shut the key out again.
        r.failures.clear();
    }
}

void LoginThrottle::failed(const QString& subject, const QString& address)
{
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex);
    // Forget stale entries now and then so that a stream of made-up account names or
    // phone numbers cannot grow the tables without end.
    if (subjects.size() > 10000 || addresses.size() > 10000) {
        // An entry goes only when its lock has run out and its newest failure has left the window,
        // so purging never shortens a lock-out or a live run.
        for (QHash<QString, Record>* t : {&subjects, &addresses})
            for (auto it = t->begin(); it != t->end();)
                it = (it->lockedUntil <= now && (it->failures.empty() || now - it->failures.back() > window))
                         ? t->erase(it)
                         : std::next(it);
    }
    note(subjects, subject, subjectFailures, now);
    note(addresses, address, addressFailures, now);
}

void LoginThrottle::succeeded(const QString& subject)
{
    std::lock_guard<std::mutex> lock(mutex);
    subjects.remove(subject);
}

void LoginThrottle::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    subjects.clear();
    addresses.clear();
}
