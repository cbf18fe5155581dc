#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What an operation of the platform answers: the reply envelope
// {"success", "errorCode", "errorMsg", "result"}, plus members that a few endpoints
// (the OAuth token) carry at the top level.
struct ServiceAnswer {
    bool success = false;
    QString errorCode;
    QString errorMsg;
    QJsonValue result;
    QJsonObject topLevel;

    static ServiceAnswer ok(const QJsonValue& result = QJsonValue());
    static ServiceAnswer fail(const QString& code, const QString& message,
                              const QJsonValue& result = QJsonValue());
    QJsonObject toJson() const;
};

// The failures every endpoint may give, with the same codes and texts everywhere.
namespace Failures {
ServiceAnswer missing(const QString& parameter);
ServiceAnswer badToken();
ServiceAnswer badJson();
} // namespace Failures
