/*
 * Runs a server program as a child process and talks HTTP to it over the loopback address. start()
 * launches the program with port 0 and reads the port it chose from its first output line; that
 * number then feeds baseUrl() and raw(), which carries the GET and POST helpers. A request
 * therefore needs a start() that returned true, or attach() with the port of a running program.
 * Output gathers in one buffer that start(), output() and stop() append to, and it stays readable
 * after stop() until the next start().
 */
#include "simprocess.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QUrl>

SimProcess::SimProcess() = default;

SimProcess::~SimProcess()
{
    // The child must end before the members go, because the temporary folder it was given as
    // --data is one of them.
    stop();
}

QString SimProcess::programPath()
{
    const QByteArray dir = qgetenv("ZQ_TEST_BIN_DIR");
    return (dir.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(dir)) +
           QStringLiteral("/zqmeeting-platform");
}

bool SimProcess::start(const QStringList& extraArguments)
{
    // Comes before the clearing, since stop() appends the old program's last output to the buffer.
    stop();
    collected.clear();
    portNumber = 0;
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    // A test that dies leaves no simulator behind.
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data.path(),
                     QStringLiteral("--exit-with-parent")};
    args += extraArguments;
    process->start(programPath(), args);
    if (!process->waitForStarted(10000))
        return false;
    // One limit of 30 seconds for the whole wait; each round passes on what is left of it.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // False can mean a timeout or an ended program, and the second gives up at once.
        if (!process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            if (process->state() != QProcess::Running)
                return false;
        collected += process->readAll();
        // The line may arrive in pieces, so the search covers the whole buffer and not just the
        // last read.
        const int nl = collected.indexOf('\n');
        if (nl >= 0) {
            const QByteArray first = collected.left(nl);
            if (!first.startsWith("listening on 127.0.0.1:"))
                return false;
            portNumber = first.mid(first.lastIndexOf(':') + 1).toInt();
            return portNumber > 0;
        }
    }
    return false;
}

void SimProcess::stop()
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    // Must precede the reset, which discards output not yet read.
    collected += process->readAll();
    process.reset();
}

QString SimProcess::output()
{
    // Whatever the program has written so far, without waiting for more than a moment.
    if (process) {
        collected += process->readAll();
        while (process->waitForReadyRead(100))
            collected += process->readAll();
    }
    return QString::fromUtf8(collected);
}

QString SimProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(portNumber);
}

SimProcess::Reply SimProcess::raw(const char* method, const QString& path, const QByteArray& body,
                                  const QString& contentType, const Headers& headers)
{
    httplib::Client client("127.0.0.1", portNumber);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(20, 0);
    // The leading slash is added here, so paths are relative. Tolerant parsing keeps existing %XX
    // sequences, so callers encode characters such as & and + in values themselves.
    const std::string p = QUrl(QLatin1Char('/') + path, QUrl::TolerantMode).toEncoded().toStdString();
    httplib::Headers h(headers.begin(), headers.end());
    httplib::Result r = std::string(method) == "GET"
                            ? client.Get(p.c_str(), h)
                            : client.Post(p.c_str(), h, body.constData(), size_t(body.size()),
                                          contentType.toStdString().c_str());
    Reply reply;
    // No answer at all leaves status 0, which tells it apart from a refusal by the server.
    if (!r)
        return reply;
    reply.status = r->status;
    reply.body = QByteArray::fromStdString(r->body);
    reply.json = QJsonDocument::fromJson(reply.body).object();
    return reply;
}

SimProcess::Reply SimProcess::postForm(const QString& path, const QByteArray& body, const QString& authorization)
{
    Headers h;
    if (!authorization.isEmpty())
        h.emplace("Authorization", authorization.toStdString());
    return raw("POST", path, body, QStringLiteral("application/x-www-form-urlencoded;charset=utf-8;"), h);
}

SimProcess::Reply SimProcess::postJson(const QString& path, const QByteArray& body, const QString& authorization)
{
    Headers h;
    if (!authorization.isEmpty())
        h.emplace("Authorization", authorization.toStdString());
    return raw("POST", path, body, QStringLiteral("application/json;charset=utf-8;"), h);
}

SimProcess::Reply SimProcess::postJson(const QString& path, const QJsonObject& body, const QString& authorization)
{
    return postJson(path, QJsonDocument(body).toJson(QJsonDocument::Compact), authorization);
}

SimProcess::Reply SimProcess::get(const QString& path, const QString& authorization)
{
    Headers h;
    if (!authorization.isEmpty())
        h.emplace("Authorization", authorization.toStdString());
    return raw("GET", path, QByteArray(), QString(), h);
}

QString SimProcess::serviceToken()
{
    const Reply r = postForm(QStringLiteral("oauth/token?grant_type=client_credentials&response_type=token"
                                            "&client_id=5a1f3c9e7b2d4086&client_secret=9cb52d47f672c4406b8c027e70ac40c6"));
    // The token sits at the top level of the reply, not under "result".
    return r.json.value(QStringLiteral("access_token")).toString();
}

SimProcess::Session SimProcess::signIn(const QString& companyCode, const QString& account, const QString& password,
                                       int loginType)
{
    const Reply r = postForm(QStringLiteral("capital-idm/api/user/loginByType"),
                             "type=2&appId=video_meeting&companyCode=" + QUrl::toPercentEncoding(companyCode) +
                                 "&userName=" + QUrl::toPercentEncoding(account) +
                                 "&password=" + QUrl::toPercentEncoding(password) +
                                 "&loginType=" + QByteArray::number(loginType));
    // A refused sign-in leaves the fields empty and drops the message.
    Session s;
    s.login = r.object();
    s.gatewayToken = s.login.value(QStringLiteral("gateway_access_token")).toString();
    s.tenantInfo = s.login.value(QStringLiteral("gateway_tenant_info")).toString();
    return s;
}

QString SimProcess::lastSmsCode(const QString& phone, const QString& countryCode)
{
    // "+86" must go out as %2B86, because a bare plus in a query is read as a space.
    const Reply r = get(QStringLiteral("_control/sms?phone=%1&mobileCountryCode=%2")
                            .arg(phone, QString::fromLatin1(QUrl::toPercentEncoding(countryCode))));
    return r.object().value(QStringLiteral("code")).toString();
}

bool SimProcess::control(const QString& pathAndQuery)
{
    return postForm(QStringLiteral("_control/") + pathAndQuery).success();
}
