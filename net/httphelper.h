#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

class QNetworkReply;
class QTimer;

// Base of every request class. Owns one request object (its headers stick from one send to
// the next), one network manager and one time-out timer shared by all sends of the helper.
//
// A request class builds its URL and body, calls one of the protected send operations and
// turns each reply into exactly one result text in handleReply(). Once the time-out has
// answered for a send, that send's reply is only logged when it comes: the caller has told
// the user it failed and must not act on it after all.
//
// A reply the class can make nothing of (a maintenance page, a result of the wrong shape)
// gives no result; the helper then treats it as no answer at all, so the time-out that was
// running keeps running and the caller hears "error:请求超时" instead of waiting for good.
class HttpHelper : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 5000;
    // Larger answers are refused unread; far above any single object the platform sends.
    static constexpr qint64 DefaultMaxAnswerBytes = 1024 * 1024;

    explicit HttpHelper(QObject* parent = nullptr);
    ~HttpHelper() override;

    // Only tests change this, to see the time-out without waiting five seconds.
    void setTimeoutInterval(int ms);
    int timeoutInterval() const;

protected:
    // What the reply shared by all request classes turned out to be.
    enum class ReplyKind {
        NotJson,      // 200 whose body is no JSON document: the time-out answers instead
        Failure,      // 200 with "success" false (or missing)
        Success,      // 200 with "success" true
        TimedOut,     // the shared timer fired
        NetworkError  // no status, or any status other than 200
    };
    struct ReplyOutcome {
        ReplyKind kind = ReplyKind::NotJson;
        QJsonObject object;   // the whole reply object (Failure, Success)
        QJsonValue result;    // its "result" member (Failure, Success)
        QString errorCode;    // "errorCode" as text, empty when not a string
        QString errorMsg;     // "errorMsg" as text; a generic refusal when empty or not a string
        QString errorName;    // NetworkError enumerator name (NetworkError)
    };

    // Sorts a reply into ReplyOutcome and writes the log line that goes with a failure, a
    // time-out or a network error. A null log text suppresses that line (the caller logs).
    ReplyOutcome classifyReply(QNetworkReply* reply, const QByteArray& body, int status,
                               const char* errorCodeLogText, const char* timeoutLogText,
                               const char* networkErrorLogText) const;

    // What every request class answers to a reply that is not a success: the failure's
    // errorMsg and the network error's name (each after prefix), "error:请求超时" for the
    // time-out, nothing for a body that is no JSON. True when the reply is settled so; false
    // for a success, which the class reads itself.
    template <typename EmitResult>
    bool settleUnsuccessful(const ReplyOutcome& r, EmitResult emitResult, const QString& prefix = QString()) const
    {
        switch (r.kind) {
        case ReplyKind::NotJson:
            return true;
        case ReplyKind::Failure:
            emitResult(prefix + r.errorMsg);
            return true;
        case ReplyKind::TimedOut:
            emitResult(timeoutResult());
            return true;
        case ReplyKind::NetworkError:
            emitResult(prefix + r.errorName);
            return true;
        case ReplyKind::Success:
            break;
        }
        return false;
    }

    static QString timeoutResult();  // "error:请求超时"
    static QString refusalWithoutMessage();  // a refusal whose errorMsg is empty or no text
    static QString unreadableAnswer();       // what an answer that is no JSON object reads as
    static QString networkErrorName(QNetworkReply* reply);

public:
    // Whether text is one of the network error names the request classes deliver
    // ("ProtocolInvalidOperationError", ...), rather than a service's own message.
    static bool isNetworkErrorName(const QString& text);
    // What a user is told for a failed request's text: the time-out and network errors in
    // plain words (the technical name belongs in the log), a service's message unchanged.
    static QString userMessage(const QString& text);
    // userMessage(text) for a screen about to show it; the technical text goes to the log.
    static QString tellUser(const QString& text, const char* screen);

protected:
    // application/x-www-form-urlencoded form of one value (UTF-8, everything but the
    // unreserved characters percent-encoded), so that "&", "=", "+" and "%" in a value
    // reach the service unchanged and cannot add parameters.
    static QByteArray formValue(const QString& value);
    static QString queryValue(const QString& value);  // formValue() as URL text
    static QString compactJson(const QJsonObject& object);
    static QString compactJson(const QJsonArray& array);
    // A compact JSON object of string members in the given order (QJsonObject would sort).
    static QByteArray orderedJsonObject(const QVector<QPair<QString, QString>>& members);

    void get(const QString& url);
    void post(const QString& url, const QByteArray& body);
    void post(const QString& url, const QString& authorization, const QByteArray& body);
    void postJson(const QString& url, const QByteArray& body);
    void postJson(const QString& url, const QString& authorization, const QByteArray& body);

    // reply: the finished reply, or null for the time-out. body: the content, empty on a
    // network error or time-out. status: HTTP status, 0 when none, -1 for the time-out.
    virtual void handleReply(QNetworkReply* reply, QByteArray body, int status) = 0;
    // The largest answer of this kind; a longer one (announced or received) is cut off and
    // handled as a network error (status 0, OperationCanceledError).
    virtual qint64 maxAnswerBytes() const { return DefaultMaxAnswerBytes; }

protected slots:
    void serviceRequestFinished(QNetworkReply* reply);
    void onTimeout();

private slots:
    void countResult();

private:
    void setAuthorization(const QString& authorization);
    void limitAnswer(QNetworkReply* reply);
    void setJsonContentType();
    void startTimer();
    void watchResultSignals();
    void logUnusableReply(QNetworkReply* reply, const QByteArray& body, int status,
                          bool timeOutPending) const;
    void logLateReply(QNetworkReply* reply, int status, qint64 bytes) const;

    QNetworkRequest request;
    QNetworkAccessManager manager;
    QTimer* timer;
    int timeoutMs = DefaultTimeoutMs;
    quint64 resultCount = 0;  // results the request class has emitted so far
};
