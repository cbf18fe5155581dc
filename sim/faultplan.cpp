#include "faultplan.h"

void FaultPlan::arm(const Fault& fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    armed = fault;
}

void FaultPlan::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    armed = Fault();
}

FaultPlan::Fault FaultPlan::take(const QString& path)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (armed.kind == Kind::None || armed.remaining <= 0 || !path.contains(armed.pathPart))
        return Fault();
    Fault f = armed;
    if (--armed.remaining <= 0)
        armed = Fault();
    return f;
}

FaultPlan::Kind FaultPlan::kindFromText(const QString& text)
{
    if (text == QLatin1String("slow"))
        return Kind::Slow;
    if (text == QLatin1String("fail"))
        return Kind::Fail;
    if (text == QLatin1String("http"))
        return Kind::HttpError;
    if (text == QLatin1String("garbage"))
        return Kind::Garbage;
    return Kind::None;
}
