#include "httphelper.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include "logmask.h"

HttpHelper::HttpHelper(QObject* parent)
    : QObject(parent), timer(new QTimer())
{
    request.setRawHeader("Accept", "application/json;charset=utf-8;");
    request.setRawHeader("Content-type", "application/x-www-form-urlencoded;charset=utf-8;");
    timer->setSingleShot(true);
    connect(&manager, &QNetworkAccessManager::finished, this, &HttpHelper::serviceRequestFinished);
    connect(timer, &QTimer::timeout, this, &HttpHelper::onTimeout);
}

HttpHelper::~HttpHelper()
{
    // Outstanding replies die with the manager; none of them may reach a half-destroyed
    // request class, so the manager is cut off before anything else goes.
    manager.disconnect();
    delete timer;
}

void HttpHelper::setTimeoutInterval(int ms)
{
    timeoutMs = ms;
}

int HttpHelper::timeoutInterval() const
{
    return timeoutMs;
}

void HttpHelper::setAuthorization(const QString& authorization)
{
    request.setRawHeader("Authorization", authorization.toLocal8Bit());
}

void HttpHelper::setJsonContentType()
{
    request.setRawHeader("Content-type", "application/json;charset=utf-8;");
}

void HttpHelper::startTimer()
{
    // One timer for all sends: a new send restarts it, any finished reply stops it.
    timer->start(timeoutMs);
}

void HttpHelper::get(const QString& url)
{
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    manager.get(request);
    startTimer();
}

void HttpHelper::post(const QString& url, const QByteArray& body)
{
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    manager.post(request, body);
    startTimer();
}

void HttpHelper::post(const QString& url, const QString& authorization, const QByteArray& body)
{
    setAuthorization(authorization);
    post(url, body);
}

void HttpHelper::postJson(const QString& url, const QByteArray& body)
{
    setJsonContentType();
    post(url, body);
}

void HttpHelper::postJson(const QString& url, const QString& authorization, const QByteArray& body)
{
    setAuthorization(authorization);
    setJsonContentType();
    post(url, body);
}

void HttpHelper::serviceRequestFinished(QNetworkReply* reply)
{
    timer->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    handleReply(reply, body, status);
    reply->deleteLater();
}

void HttpHelper::onTimeout()
{
    timer->stop();
    handleReply(nullptr, QByteArray(), -1);
}

HttpHelper::ReplyOutcome HttpHelper::classifyReply(QNetworkReply* reply, const QByteArray& body,
                                                   int status, const char* errorCodeLogText,
                                                   const char* timeoutLogText,
                                                   const char* networkErrorLogText) const
{
    ReplyOutcome outcome;
    if (status == 200) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError || document.isNull()) {
            outcome.kind = ReplyKind::NotJson;
            return outcome;
        }
        outcome.object = document.object();
        outcome.result = outcome.object.value(QStringLiteral("result"));
        if (!outcome.object.value(QStringLiteral("success")).toBool(false)) {
            outcome.kind = ReplyKind::Failure;
            outcome.errorCode = outcome.object.value(QStringLiteral("errorCode")).toString();
            outcome.errorMsg = outcome.object.value(QStringLiteral("errorMsg")).toString();
            if (errorCodeLogText)
                qDebug().noquote() << errorCodeLogText << outcome.errorCode << " message:"
                                   << outcome.errorMsg;
            return outcome;
        }
        outcome.kind = ReplyKind::Success;
        return outcome;
    }
    if (status == -1) {
        outcome.kind = ReplyKind::TimedOut;
        if (timeoutLogText)
            qDebug().noquote() << timeoutLogText << QStringLiteral("请求超时");
        return outcome;
    }
    outcome.kind = ReplyKind::NetworkError;
    outcome.errorName = networkErrorName(reply);
    if (networkErrorLogText)
        qDebug().noquote() << networkErrorLogText << outcome.errorName;
    return outcome;
}

QString HttpHelper::timeoutResult()
{
    return QStringLiteral("error:请求超时");
}

QString HttpHelper::networkErrorName(QNetworkReply* reply)
{
    const QNetworkReply::NetworkError error = reply ? reply->error() : QNetworkReply::NoError;
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : QString::number(int(error));
}

QByteArray HttpHelper::formValue(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

QString HttpHelper::queryValue(const QString& value)
{
    return QString::fromLatin1(formValue(value));
}

QString HttpHelper::compactJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString HttpHelper::compactJson(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

namespace {

// The JSON text of one string, with Qt's escaping: ["x"] without the brackets.
QByteArray jsonString(const QString& text)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

bool isSecretKey(const QString& key)
{
    const QString k = key.toLower();
    static const char* const contained[] = {"token", "password", "secret", "verifycode", "smscode"};
    for (const char* part : contained)
        if (k.contains(QLatin1String(part)))
            return true;
    static const char* const exact[] = {"uuid", "openid", "unionid", "uid", "code"};
    for (const char* name : exact)
        if (k == QLatin1String(name))
            return true;
    return false;
}

QJsonValue maskValue(const QJsonValue& value, bool secret);

QJsonObject maskObject(const QJsonObject& object)
{
    QJsonObject masked;
    for (auto it = object.begin(); it != object.end(); ++it)
        masked.insert(it.key(), maskValue(it.value(), isSecretKey(it.key())));
    return masked;
}

QJsonValue maskValue(const QJsonValue& value, bool secret)
{
    if (value.isObject())
        return maskObject(value.toObject());
    if (value.isArray()) {
        QJsonArray masked;
        for (const QJsonValue& item : value.toArray())
            masked.append(maskValue(item, secret));
        return masked;
    }
    if (secret && value.isString())
        return maskSecret(value.toString());
    if (secret && value.isDouble())
        return QStringLiteral("***");
    return value;
}

} // namespace

QByteArray HttpHelper::orderedJsonObject(const QVector<QPair<QString, QString>>& members)
{
    QByteArray json("{");
    for (int i = 0; i < members.size(); ++i) {
        if (i > 0)
            json += ',';
        json += jsonString(members.at(i).first);
        json += ':';
        json += jsonString(members.at(i).second);
    }
    json += '}';
    return json;
}

QString HttpHelper::maskedJson(const QJsonObject& object)
{
    return compactJson(maskObject(object));
}
