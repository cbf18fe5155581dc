#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QUrl;

// The platform's provider endpoints answer in one envelope; this reads it the same way for
// every call the engine makes.
namespace ProviderCall {

enum Result {
    Ok = 0,
    Refused = 1003,     // the platform said no (errorCode, errorMsg)
    Unreachable = 1004, // no HTTP answer at all
};

struct Outcome {
    int result = Unreachable;
    int httpStatus = 0;
    QString errorCode; // the platform's own code of a refusal
    QString message;
    QJsonValue value; // "result" of a successful answer
};

using Done = std::function<void(const Outcome&)>;

// GET address / POST body as JSON; done runs on context's thread, never inside the call.
void get(QNetworkAccessManager* network, QObject* context, const QUrl& address, Done done);
void post(QNetworkAccessManager* network, QObject* context, const QUrl& address, const QJsonObject& body,
          Done done);

} // namespace ProviderCall
