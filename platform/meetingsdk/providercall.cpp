#include "providercall.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

namespace ProviderCall {
namespace {

// Provider answers are small; anything larger is not one of them.
constexpr qint64 kMaxAnswer = 256 * 1024;

QString refusalText(const QJsonObject& object)
{
    for (const char* key : {"errorMsg", "msg", "message", "error"}) {
        if (object.value(key).isString() && !object.value(key).toString().isEmpty())
            return object.value(key).toString();
    }
    return QStringLiteral("登录失败：身份校验未通过");
}

void settle(QNetworkReply* reply, QObject* context, const Done& done)
{
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done] {
        reply->deleteLater();
        Outcome outcome;
        outcome.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->read(kMaxAnswer);
        if (reply->error() != QNetworkReply::NoError && outcome.httpStatus == 0) {
            outcome.result = Unreachable;
            outcome.message = QStringLiteral("身份校验服务不可用：%1").arg(reply->errorString());
            done(outcome);
            return;
        }
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        bool ok = outcome.httpStatus >= 200 && outcome.httpStatus < 300;
        if (ok && object.contains("success"))
            ok = object.value("success").toBool();
        else if (ok && object.contains("code"))
            ok = object.value("code").toInt(-1) == 0;
        if (ok) {
            outcome.result = Ok;
            outcome.value = object.value("result");
            done(outcome);
            return;
        }
        outcome.result = Refused;
        const QJsonValue code = object.value("errorCode");
        outcome.errorCode = code.isString()   ? code.toString()
                            : code.isDouble() ? QString::number(code.toInt())
                                              : QString();
        outcome.message = refusalText(object);
        done(outcome);
    });
}

QNetworkRequest request(const QUrl& address)
{
    QNetworkRequest request(address);
    request.setTransferTimeout(5000);
    return request;
}

} // namespace

void get(QNetworkAccessManager* network, QObject* context, const QUrl& address, Done done)
{
    settle(network->get(request(address)), context, done);
}

void post(QNetworkAccessManager* network, QObject* context, const QUrl& address, const QJsonObject& body,
          Done done)
{
    QNetworkRequest r = request(address);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    settle(network->post(r, QJsonDocument(body).toJson(QJsonDocument::Compact)), context, done);
}

} // namespace ProviderCall
