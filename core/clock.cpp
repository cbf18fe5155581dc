#include "clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& sourceMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> function;
    return function;
}

} // namespace

namespace Clock {

QDateTime now()
{
    QMutexLocker lock(&sourceMutex());
    return source() ? source()() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setSource(std::function<QDateTime()> function)
{
    QMutexLocker lock(&sourceMutex());
    source() = std::move(function);
}

} // namespace Clock
