#pragma once

// The twenty request classes described once, for the data-driven tests: how to create and
// send each, what must go over the wire, and which texts its replies must produce.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

class HttpHelper;
class QObject;

using Items = QList<QPair<QString, QString>>;

struct RequestCase {
    QString name;
    std::function<HttpHelper*(QObject* parent)> create;
    std::function<void(HttpHelper*)> send;

    // Wire.
    QByteArray method;
    QByteArray path;
    Items query; // decoded, in order
    enum class Body { Empty, Form, Json } bodyKind = Body::Empty;
    Items form;      // Form: decoded, in order
    QByteArray json; // Json: the exact body
    QByteArray contentType;
    QByteArray authorization; // empty: no Authorization header at all

    // Replies.
    QByteArray goodReply; // a full 200 reply that succeeds
    QString successText;
    QByteArray wrongTypeReply; // "success" true with a "result" of the wrong type
    QString wrongTypeText;     // null: nothing is emitted
    QString notJsonText;       // a 200 reply that is no JSON; null: nothing is emitted
    enum class Failure { Message, PrefixedMessage, Code } failure = Failure::Message;
    bool networkPrefixed = false; // "error:" + NetworkError name instead of the bare name

    // Log: what precedes the refusal's code and message, "请求超时" and the network error's
    // name in the lines of the unsuccessful outcomes.
    QString refusalLog;
    QString timeoutLog;
    QString networkLog;
};

// Values the catalogue sends, and the record's tokens and addresses it expects.
namespace catalog {
extern const QString tenant; // holds "&", "=", "+", "%" and Chinese text
extern const QString serviceToken;
extern const QString gatewayToken;
extern const QString clientId;
extern const QString clientSecret;
extern const QString versionNo;
extern const QString serialNo;

// Points the record at a server ("http://127.0.0.1:<port>/") and sets the tokens above.
void prepareRecord(const QString& baseUrl);
QVector<RequestCase> cases();
const RequestCase& find(const QString& name);
// The one result signal a request class declares, in SIGNAL() form ("2name(QString)").
QByteArray resultSignal(const QObject* request);
// The text field of the record with this name ("sdkId", "summaryJoinUrl", …).
QString& field(const QString& name);
QByteArray envelope(bool success, const QJsonValue& result, const QJsonValue& errorCode = "E1",
                    const QJsonValue& errorMsg = "failed");
} // namespace catalog
