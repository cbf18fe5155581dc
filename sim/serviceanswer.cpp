/*
 * Builds success and failure answers and turns them into the JSON reply envelope, with shared
 * constructors for common failures.
 */
#include "serviceanswer.h"

ServiceAnswer ServiceAnswer::ok(const QJsonValue& result)
{
    ServiceAnswer a;
    a.success = true;
    a.result = result;
    return a;
}

ServiceAnswer ServiceAnswer::fail(const QString& code, const QString& message, const QJsonValue& result)
{
    ServiceAnswer a;
    a.success = false;
    a.errorCode = code;
    a.errorMsg = message;
    a.result = result;
    return a;
}

QJsonObject ServiceAnswer::toJson() const
{
    // The extra members go in first, so an envelope key of the same name overwrites them.
    QJsonObject o = topLevel;
    o.insert(QStringLiteral("success"), success);
    o.insert(QStringLiteral("errorCode"), errorCode);
    o.insert(QStringLiteral("errorMsg"), errorMsg);
    // Inserting an undefined value would remove the key from a QJsonObject; null keeps "result"
    // present in the reply.
    o.insert(QStringLiteral("result"), result.isUndefined() ? QJsonValue() : result);
    return o;
}

namespace Failures {
ServiceAnswer missing(const QString& parameter)
{
    return ServiceAnswer::fail(QStringLiteral("400"), QStringLiteral("缺少参数：") + parameter);
}

ServiceAnswer badToken()
{
    return ServiceAnswer::fail(QStringLiteral("401"), QStringLiteral("令牌无效或已过期，请重新登录"));
}

ServiceAnswer badJson()
{
    return ServiceAnswer::fail(QStringLiteral("400"), QStringLiteral("请求内容不是有效的JSON对象"));
}
} // namespace Failures
