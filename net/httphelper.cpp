#include "httphelper.h"

#include "basevalues.h"
#include "logmask.h"
#include "startupchecks.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

HttpHelper::HttpHelper(QObject* parent, LogLines logLines, FailureTexts failureTexts)
    : QObject(parent), timer(new QTimer()), logLines(std::move(logLines)), failureTexts(failureTexts)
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

void HttpHelper::watchResultSignals()
{
    // Asked at every send, when the object is fully built and metaObject() names the
    // request class: its signals are the results, whatever the class calls them. Unique
    // connections, so a caller that cut every connection of its request gets them back.
    const QMetaObject& own = HttpHelper::staticMetaObject;
    const QMetaMethod count = own.method(own.indexOfSlot("countResult()"));
    const QMetaObject* meta = metaObject();
    for (int i = own.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal)
            connect(this, method, this, count,
                    Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    }
}

void HttpHelper::countResult()
{
    ++resultCount;
}

void HttpHelper::get(const QString& url)
{
    watchResultSignals();
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    logSslSupportBeforeFirstTls(request.url());
    limitAnswer(manager.get(request));
    startTimer();
}

void HttpHelper::post(const QString& url, const QByteArray& body)
{
    watchResultSignals();
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    logSslSupportBeforeFirstTls(request.url());
    limitAnswer(manager.post(request, body));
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

namespace {

// Set on the replies a reported time-out has answered for.
const char* const timedOutProperty = "zqTimeOutReported";
// Set on the replies cut off for being longer than their kind allows.
const char* const tooLargeProperty = "zqAnswerTooLarge";

} // namespace

void HttpHelper::limitAnswer(QNetworkReply* reply)
{
    const qint64 limit = maxAnswerBytes();
    // The announced length is seen before any of the body; an answer without one (chunked)
    // is stopped as soon as more has arrived than may.
    auto check = [reply, limit](qint64 received) {
        if (reply->property(tooLargeProperty).toBool())
            return;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > limit || received > limit) {
            reply->setProperty(tooLargeProperty, true);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [check] { check(0); });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [check](qint64 received, qint64) { check(received); });
}

void HttpHelper::serviceRequestFinished(QNetworkReply* reply)
{
    if (reply->property(timedOutProperty).toBool()) {
        // Neither handled nor allowed to stop the timer of a send made since.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        logLateReply(reply, status, reply->error() == QNetworkReply::NoError ? reply->bytesAvailable() : 0);
        reply->deleteLater();
        return;
    }
    // Stopped before the handler: a caller may send again from its result slot, and that
    // send's time-out must survive.
    const int remainingMs = timer->remainingTime();
    timer->stop();
    const bool tooLarge = reply->property(tooLargeProperty).toBool();
    if (tooLarge)
        qDebug().noquote() << QStringLiteral("%1: answer longer than %2 bytes refused unread")
                                  .arg(QString::fromLatin1(metaObject()->className()))
                                  .arg(maxAnswerBytes());
    const int status = tooLarge ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray body = reply->error() == QNetworkReply::NoError && !tooLarge ? reply->readAll() : QByteArray();
    const qint64 bodyBytes = body.size();
    const quint64 resultsBefore = resultCount;
    // Handed over, not shared: the text can then go as soon as it is parsed (see below).
    handleReply(reply, std::move(body), status);
    if (resultCount == resultsBefore) {
        // Nothing came of this reply, so it counts as no reply: the time-out it stopped
        // goes on to its old deadline and answers for it. After a time-out there is none
        // left, and the caller has its result already.
        const bool timeOutPending = remainingMs >= 0 && !timer->isActive();
        if (timeOutPending)
            timer->start(remainingMs);
        logUnusableReply(reply, bodyBytes, status, timeOutPending);
    }
    reply->deleteLater();
}

void HttpHelper::logUnusableReply(QNetworkReply* reply, qint64 bodyBytes, int status,
                                  bool timeOutPending) const
{
    // The body may be anything, a token included: only its size and type go to the log.
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().left(80);
    qDebug().noquote() << QStringLiteral("%1: reply without a usable result (status %2, %3 bytes, %4), %5")
                              .arg(QString::fromLatin1(metaObject()->className()))
                              .arg(status)
                              .arg(bodyBytes)
                              .arg(contentType.isEmpty() ? QStringLiteral("no content type") : contentType)
                              .arg(timeOutPending ? QStringLiteral("waiting for the time-out")
                                                  : QStringLiteral("no time-out pending"));
}

void HttpHelper::logLateReply(QNetworkReply* reply, int status, qint64 bytes) const
{
    // Only the outcome goes to the log: the body may carry a token.
    qDebug().noquote() << QStringLiteral(
                              "%1: reply after its time-out was reported, not used (status %2, %3 bytes, %4)")
                              .arg(QString::fromLatin1(metaObject()->className()))
                              .arg(status)
                              .arg(bytes)
                              .arg(reply->error() == QNetworkReply::NoError ? QStringLiteral("no error")
                                                                            : networkErrorName(reply));
}

void HttpHelper::onTimeout()
{
    timer->stop();
    // Every send still open is answered by this time-out.
    for (QNetworkReply* open : manager.findChildren<QNetworkReply*>()) {
        if (!open->isFinished())
            open->setProperty(timedOutProperty, true);
    }
    handleReply(nullptr, QByteArray(), -1);
}

namespace {

void logOutcome(const QByteArray& line, const QString& what)
{
    if (!line.isEmpty())
        qDebug().noquote() << line.constData() << what;
}

} // namespace

void HttpHelper::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    if (status == -1) {
        logOutcome(logLines.timeout, QStringLiteral("请求超时"));
        clearFields();
        emitResult(timeoutResult());
        return;
    }
    if (status != 200) {
        const QString name = networkErrorName(reply);
        logOutcome(logLines.networkError, name);
        clearFields();
        emitResult(failureText(name));
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // The parsed document holds everything from here on; a long meeting list would otherwise
    // keep its text (megabytes) alive beside it while the screen builds its rows.
    body = QByteArray();
    // The envelope is an object; an array or a bare value is no answer at all.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        onNotJson();
        return;
    }
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("success")).toBool(false)) {
        const QJsonValue result = object.value(QStringLiteral("result"));
        storeTexts(result.toObject(), resultTexts);
        onSuccess(result, object);
        return;
    }
    const QString errorCode = object.value(QStringLiteral("errorCode")).toString();
    QString errorMsg = object.value(QStringLiteral("errorMsg")).toString();
    if (!logLines.errorCode.isEmpty())
        qDebug().noquote() << logLines.errorCode.constData() << LogMask::excerpt(errorCode)
                           << " message:" << LogMask::excerpt(errorMsg);
    // "" is the success text of most classes: a refusal without a message must still read
    // as one.
    if (errorMsg.isEmpty())
        errorMsg = refusalWithoutMessage();
    onRefusal(object, errorMsg);
}

void HttpHelper::onRefusal(const QJsonObject&, const QString& errorMsg)
{
    clearFields();
    emitResult(failureText(errorMsg));
}

void HttpHelper::clearFields()
{
    storeTexts(QJsonObject(), resultTexts);
}

void HttpHelper::storeTexts(const QJsonObject& object, const QVector<RecordText>& texts)
{
    for (const RecordText& text : texts)
        baseValues->*text.field = object.value(QLatin1String(text.key)).toString();
}

void HttpHelper::mirrorResultTexts(QVector<RecordText> texts)
{
    resultTexts = std::move(texts);
}

QString HttpHelper::failureText(const QString& text) const
{
    return failureTexts == FailureTexts::ErrorPrefixed ? QStringLiteral("error:") + text : text;
}

HttpHelper::LogLines HttpHelper::LogLines::named(const char* name)
{
    const QByteArray error = QByteArray(name) + " error";
    return LogLines{error + " code:", error + ':', error + ':'};
}

QString HttpHelper::timeoutResult()
{
    return QStringLiteral("error:请求超时");
}

QString HttpHelper::refusalWithoutMessage()
{
    return QStringLiteral("操作未成功，请稍后再试");
}

QString HttpHelper::unreadableAnswer()
{
    return QStringLiteral("服务返回的数据无法识别，请稍后再试");
}

QString HttpHelper::networkErrorName(QNetworkReply* reply)
{
    const QNetworkReply::NetworkError error = reply ? reply->error() : QNetworkReply::NoError;
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : QString::number(int(error));
}

bool HttpHelper::isNetworkErrorName(const QString& text)
{
    bool known = false;
    QMetaEnum::fromType<QNetworkReply::NetworkError>().keyToValue(text.toLatin1().constData(), &known);
    return known && text != QLatin1String("NoError");
}

QString HttpHelper::userMessage(const QString& text)
{
    if (text == timeoutResult())
        return QStringLiteral("请求超时");
    const QString name = text.startsWith(QLatin1String("error:")) ? text.mid(6) : text;
    if (!isNetworkErrorName(name))
        return text;
    const QNetworkReply::NetworkError error = QNetworkReply::NetworkError(
        QMetaEnum::fromType<QNetworkReply::NetworkError>().keyToValue(name.toLatin1().constData()));
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError: return QStringLiteral("无法连接服务器，请检查网络后重试");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return QStringLiteral("请求超时");
    default: return QStringLiteral("服务器暂时无法处理请求，请稍后重试");
    }
}

QString HttpHelper::tellUser(const QString& text, const char* screen)
{
    const QString shown = userMessage(text);
    if (shown != text)
        qDebug().noquote() << screen << "told" << shown << "for" << LogMask::excerpt(text);
    return shown;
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
