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

struct BaseValues;
class QNetworkReply;
class QTimer;

// Base of every request class. Owns one request object (its headers stick from one send to
// the next), one network manager and one time-out timer shared by all sends of the helper.
//
// A request class builds its URL and body and calls one of the protected send operations.
// What every reply has in common is settled here: the time-out, a network or HTTP error, an
// envelope whose "success" is not true and a body that is no JSON object each get their log
// line and their result text, so a request class says only what its success means
// (onSuccess) and how it is named in the log. A class whose callers hear something else on
// one of those paths overrides that path's hook, not the whole reply.
//
// Once the time-out has answered for a send, that send's reply is only logged when it comes:
// the caller has told the user it failed and must not act on it after all.
//
// A reply the class can make nothing of (a maintenance page, a result of the wrong shape)
// gives no result; the helper then treats it as no answer at all, so the time-out that was
// running keeps running and the caller hears "error:请求超时" instead of waiting for good.
class HttpHelper : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 5000;
    // Larger answers are refused unread; far above any single object the platform sends.
    static constexpr qint64 DefaultMaxAnswerBytes = 1024 * 1024;

    // The log lines of the unsuccessful outcomes; an empty one is not written.
    struct LogLines {
        QByteArray errorCode;    // before a refusal's errorCode and errorMsg
        QByteArray timeout;      // before "请求超时"
        QByteArray networkError; // before the network error's name
        // "<name> error code:", "<name> error:", "<name> error:": the lines most classes write.
        static LogLines named(const char* name);
    };
    // A text member of an answer's object and the record field that holds it.
    struct RecordText {
        QString BaseValues::*field;
        const char* key;
    };
    // What a refusal's errorMsg and a network error's name reach the callers as.
    enum class FailureTexts {
        Bare,         // "failed", "ConnectionRefusedError"
        ErrorPrefixed // "error:failed", "error:ConnectionRefusedError"
    };

    explicit HttpHelper(QObject* parent = nullptr, LogLines logLines = LogLines(),
                        FailureTexts failureTexts = FailureTexts::Bare);
    ~HttpHelper() override;

    // Only tests change this, to see the time-out without waiting five seconds.
    void setTimeoutInterval(int ms);
    int timeoutInterval() const;

protected:
    // The one result signal of the class; every outcome is told to the callers through it.
    virtual void emitResult(const QString& text) = 0;
    // A 200 whose envelope says "success" true. result: its "result" member; reply: the
    // whole envelope, for the classes whose answer lives beside "result". Emitting nothing
    // leaves the time-out running (see above).
    virtual void onSuccess(const QJsonValue& result, const QJsonObject& reply) = 0;
    // The record fields an earlier answer left behind that no unsuccessful outcome may keep;
    // emptied before the failure text goes out. By default the mirrored result texts.
    virtual void clearFields();
    // A 200 whose "success" is false or missing. errorMsg is never empty (a refusal without a
    // message reads as refusalWithoutMessage()). By default: clearFields(), then errorMsg
    // as the failure texts of the class say.
    virtual void onRefusal(const QJsonObject& reply, const QString& errorMsg);
    // A 200 whose body is no JSON object. By default nothing, so the time-out answers.
    virtual void onNotJson() {}

    // Each field takes its key's text from object ("" when missing or no text).
    static void storeTexts(const QJsonObject& object, const QVector<RecordText>& texts);
    // Fields that hold text members of the "result" object: a success fills them before
    // onSuccess(), and clearFields() empties them.
    void mirrorResultTexts(QVector<RecordText> texts);

    static QString timeoutResult();         // "error:请求超时"
    static QString refusalWithoutMessage(); // a refusal whose errorMsg is empty or no text
    static QString unreadableAnswer();      // what an answer that is no JSON object reads as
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
    static QString queryValue(const QString& value); // formValue() as URL text
    static QString compactJson(const QJsonObject& object);
    static QString compactJson(const QJsonArray& array);
    // A compact JSON object of string members in the given order (QJsonObject would sort).
    static QByteArray orderedJsonObject(const QVector<QPair<QString, QString>>& members);

    void get(const QString& url);
    void post(const QString& url, const QByteArray& body);
    void post(const QString& url, const QString& authorization, const QByteArray& body);
    void postJson(const QString& url, const QByteArray& body);
    void postJson(const QString& url, const QString& authorization, const QByteArray& body);

    // The largest answer of this kind; a longer one (announced or received) is cut off and
    // handled as a network error (status 0, OperationCanceledError).
    virtual qint64 maxAnswerBytes() const { return DefaultMaxAnswerBytes; }

protected slots:
    void serviceRequestFinished(QNetworkReply* reply);
    void onTimeout();

private slots:
    void countResult();

private:
    // reply: the finished reply, or null for the time-out. body: the content, empty on a
    // network error or time-out. status: HTTP status, 0 when none, -1 for the time-out.
    // Sorts the reply, writes its log line and calls the hook of its outcome; virtual only
    // so that the helper's own tests can see what reaches it.
    virtual void handleReply(QNetworkReply* reply, QByteArray body, int status);

    QString failureText(const QString& text) const;

    void setAuthorization(const QString& authorization);
    void limitAnswer(QNetworkReply* reply);
    void setJsonContentType();
    void startTimer();
    void watchResultSignals();
    void logUnusableReply(QNetworkReply* reply, qint64 bodyBytes, int status, bool timeOutPending) const;
    void logLateReply(QNetworkReply* reply, int status, qint64 bytes) const;

    QNetworkRequest request;
    QNetworkAccessManager manager;
    QTimer* timer;
    int timeoutMs = DefaultTimeoutMs;
    const LogLines logLines;
    const FailureTexts failureTexts;
    QVector<RecordText> resultTexts;
    quint64 resultCount = 0; // results the request class has emitted so far
};
