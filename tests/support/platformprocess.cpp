/*
 * Runs the platform program as a child process, with a media server beside it if wanted, and talks
 * to it over HTTP. startMediaServer() must come before start(), which passes on the media
 * configuration only when there is one. start() reads the port from the program's first line of
 * output, and raw() sends the requests of the post, get, sign-in and control helpers to that port.
 * The data folder belongs to the object, so it outlives a restart of the program.
 */
#include "platformprocess.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QUrl>

PlatformProcess::PlatformProcess() = default;

PlatformProcess::~PlatformProcess()
{
    stop();
}

bool PlatformProcess::startMediaServer()
{
    stopMediaServer();
    lastError.clear();
    // Its own folder, not the data folder: run by root, Janus drops to nobody, who must be
    // able to pass through the folder (0711) to the configuration the script hands over.
    mediaData = std::make_unique<QTemporaryDir>();
    if (!mediaData->isValid()) {
        lastError = QStringLiteral("no temporary media folder");
        return false;
    }
    QFile::setPermissions(mediaData->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                 QFileDevice::ExeOther);
    // ZQ_SOURCE_DIR must name the source tree; unset, the path becomes /scripts/media-server.
    const QString script = qEnvironmentVariable("ZQ_SOURCE_DIR") + QStringLiteral("/scripts/media-server");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(script, {QStringLiteral("start"), mediaData->path()});
    const bool finished = p.waitForFinished(30000);
    const QString said = QString::fromLocal8Bit(p.readAll());
    // finished is false both when the 30 seconds run out and when the script could not be started
    // at all.
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        lastError = QStringLiteral("%1 start failed: %2").arg(script, said);
        if (!finished)
            p.kill();
        // The stop script runs even after a failed start, since part of the server may be up. It
        // leaves lastError alone, so the reason set above survives.
        stopMediaServer();
        return false;
    }
    QSettings ini(mediaData->filePath(QStringLiteral("media.ini")), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("media"));
    mediaServer.server = ini.value(QStringLiteral("server")).toString();
    mediaServer.admin = ini.value(QStringLiteral("admin")).toString();
    mediaServer.adminSecret = ini.value(QStringLiteral("adminSecret")).toString();
    mediaServer.roomKey = ini.value(QStringLiteral("roomKey")).toString();
    mediaServer.pid = ini.value(QStringLiteral("pid")).toLongLong();
    // A missing or incomplete media.ini raises no error while it is read, the values just come out
    // empty or 0, so the check has to be made here.
    if (!mediaServer.valid()) {
        lastError = QStringLiteral("no media.ini from %1: %2").arg(script, said);
        stopMediaServer();
        return false;
    }
    return true;
}

void PlatformProcess::stopMediaServer()
{
    if (!mediaData)
        return;
    // The script is given the folder, so it has to run before mediaData.reset() deletes it.
    QProcess p;
    p.start(qEnvironmentVariable("ZQ_SOURCE_DIR") + QStringLiteral("/scripts/media-server"),
            {QStringLiteral("stop"), mediaData->path()});
    if (!p.waitForFinished(15000))
        p.kill();
    // Gives a killed script a moment to end before its QProcess is destroyed; after a normal end
    // it returns at once.
    p.waitForFinished(1000);
    mediaData.reset();
    // With the settings emptied, a later start() leaves out --media.
    mediaServer = MediaServer();
}

// Adds the transaction and the secret to its own copy of the request, replacing any the caller
// set. An empty object comes back when there is no admin address, when the call fails and when the
// answer is not a JSON object.
QJsonObject PlatformProcess::janusAdmin(QJsonObject request)
{
    const QUrl admin(mediaServer.admin);
    if (!admin.isValid())
        return QJsonObject();
    request.insert(QStringLiteral("transaction"), QStringLiteral("test"));
    request.insert(QStringLiteral("admin_secret"), mediaServer.adminSecret);
    // QUrl::port() is -1 when the address names no port, so the admin address has to carry one.
    httplib::Client client(admin.host().toStdString(), admin.port());
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(10, 0);
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const httplib::Result r = client.Post(admin.path().toStdString().c_str(), body.constData(),
                                          size_t(body.size()), "application/json");
    if (!r)
        return QJsonObject();
    return QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
}

QString PlatformProcess::programPath()
{
    // ZQ_TEST_BIN_DIR overrides the default, which is the folder of the running test.
    const QByteArray dir = qgetenv("ZQ_TEST_BIN_DIR");
    return (dir.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(dir)) +
           QStringLiteral("/zqmeeting-platform");
}

bool PlatformProcess::start(const QStringList& extraArguments)
{
    // Ends only the program of an earlier start(); the media server keeps running so that the new
    // program can use it.
    stopProgram();
    collected.clear();
    lastError.clear();
    portNumber = 0;
    if (!data.isValid()) {
        lastError = QStringLiteral("no temporary data folder");
        return false;
    }
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 leaves the choice of a free port to the other side, which is why the number has to be
    // read back from the output below.
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data.path(),
                     QStringLiteral("--exit-with-parent")};
    // --reset is passed until the program has been launched once. Later starts go without it and
    // get the same data folder, so a test can check what survives a restart.
    if (!seeded)
        args << QStringLiteral("--reset");
    if (mediaServer.valid())
        args << QStringLiteral("--media") << QDir(mediaData->path()).filePath(QStringLiteral("media.ini"));
    args += extraArguments;
    process->start(programPath(), args);
    if (!process->waitForStarted(10000)) {
        lastError = QStringLiteral("cannot start %1: %2").arg(programPath(), process->errorString());
        return false;
    }
    seeded = true;
    // One deadline covers all the reads, so output that arrives in small pieces cannot stretch the
    // wait beyond about 30 seconds.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // A wait without data ends the loop only when the program is no longer running; otherwise
        // it goes on until the deadline. qMax keeps the wait at 1 ms or more.
        if (!process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))) &&
            process->state() != QProcess::Running)
            break;
        collected += process->readAll();
        const int nl = collected.indexOf('\n');
        // Only part of the first line has arrived, so keep reading.
        if (nl < 0)
            continue;
        // The program holds its log back until it listens: the first line is the port.
        const QByteArray first = collected.left(nl);
        if (first.startsWith("listening on 127.0.0.1:"))
            portNumber = first.mid(first.lastIndexOf(':') + 1).toInt();
        if (portNumber > 0)
            return true;
        // A complete first line of any other kind will not turn into the port, so waiting longer
        // is pointless.
        break;
    }
    // The process object is kept after a failure, so output() can still collect what it wrote; the
    // next start() or stop() clears it away.
    lastError = QStringLiteral("no \"listening on\" line from %1; it wrote: %2").arg(programPath(), output());
    return false;
}

void PlatformProcess::stop()
{
    // The program goes first, so it does not lose the media server while it is still running.
    stopProgram();
    stopMediaServer();
}

void PlatformProcess::stopProgram()
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        // Asks politely and waits up to 10 seconds, then kills, so a program that hangs cannot
        // block the test for good.
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    // Takes the last output before the process object goes, so output() still works after a stop;
    // collected is emptied only by the next start().
    collected += process->readAll();
    process.reset();
}

bool PlatformProcess::isRunning() const
{
    return process && process->state() == QProcess::Running;
}

QString PlatformProcess::output()
{
    // Whatever the program has written so far, without waiting for more than a moment.
    if (process) {
        collected += process->readAll();
        // Reads on until 100 ms pass without anything new.
        while (process->waitForReadyRead(100))
            collected += process->readAll();
    }
    return QString::fromUtf8(collected);
}

QString PlatformProcess::baseUrl() const
{
    // The port is known only after a successful start(); before that the address ends in port 0.
    return QStringLiteral("http://127.0.0.1:%1/").arg(portNumber);
}

PlatformProcess::Reply PlatformProcess::raw(const char* method, const QString& path, const QByteArray& body,
                                            const QString& contentType, const Headers& headers)
{
    // Take in what the program wrote so far: a full pipe would stall it in the middle of
    // the answer this call waits for.
    if (process && process->waitForReadyRead(0))
        collected += process->readAll();
    httplib::Client client("127.0.0.1", portNumber);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(20, 0);
    // path comes without its leading slash, which is added here. Spaces and non-ASCII letters get
    // encoded, while a %2B the caller wrote stays as it is.
    const std::string p = QUrl(QLatin1Char('/') + path, QUrl::TolerantMode).toEncoded().toStdString();
    httplib::Headers h(headers.begin(), headers.end());
    // Anything but "GET" is sent as a POST. A GET ignores body and contentType.
    httplib::Result r = std::string(method) == "GET"
                            ? client.Get(p.c_str(), h)
                            : client.Post(p.c_str(), h, body.constData(), size_t(body.size()),
                                          contentType.toStdString().c_str());
    Reply reply;
    // No answer at all, such as a refused connection or a timeout, gives back the Reply as it was
    // constructed.
    if (!r)
        return reply;
    reply.status = r->status;
    reply.body = QByteArray::fromStdString(r->body);
    // A body that is not a JSON object leaves json empty; body still holds the bytes for the test
    // to look at.
    reply.json = QJsonDocument::fromJson(reply.body).object();
    return reply;
}

namespace {
PlatformProcess::Headers authorizationHeader(const QString& authorization)
{
    PlatformProcess::Headers h;
    // An empty value sends no Authorization header at all, rather than one with nothing in it.
    if (!authorization.isEmpty())
        h.emplace("Authorization", authorization.toStdString());
    return h;
}
} // namespace

// The body goes out as given, so the caller has to percent-encode the values in it.
PlatformProcess::Reply PlatformProcess::postForm(const QString& path, const QByteArray& body,
                                                 const QString& authorization)
{
    return raw("POST", path, body, QStringLiteral("application/x-www-form-urlencoded;charset=utf-8;"),
               authorizationHeader(authorization));
}

PlatformProcess::Reply PlatformProcess::postJson(const QString& path, const QByteArray& body,
                                                 const QString& authorization)
{
    return raw("POST", path, body, QStringLiteral("application/json;charset=utf-8;"),
               authorizationHeader(authorization));
}

PlatformProcess::Reply PlatformProcess::postJson(const QString& path, const QJsonObject& body,
                                                 const QString& authorization)
{
    return postJson(path, QJsonDocument(body).toJson(QJsonDocument::Compact), authorization);
}

PlatformProcess::Reply PlatformProcess::get(const QString& path, const QString& authorization)
{
    return raw("GET", path, QByteArray(), QString(), authorizationHeader(authorization));
}

QString PlatformProcess::serviceToken()
{
    const Reply r = postForm(
        QStringLiteral("oauth/token?grant_type=client_credentials&response_type=token"
                       "&client_id=5a1f3c9e7b2d4086&client_secret=9cb52d47f672c4406b8c027e70ac40c6"));
    // The token is read from the top level of the body, where the other helpers go through
    // object(). It is empty when the answer has none.
    return r.json.value(QStringLiteral("access_token")).toString();
}

PlatformProcess::Session PlatformProcess::signIn(const QString& companyCode, const QString& account,
                                                 const QString& password, int loginType)
{
    const Reply r =
        postForm(QStringLiteral("capital-idm/api/user/loginByType"),
                 "type=2&appId=video_meeting&companyCode=" + QUrl::toPercentEncoding(companyCode) +
                     "&userName=" + QUrl::toPercentEncoding(account) + "&password=" +
                     QUrl::toPercentEncoding(password) + "&loginType=" + QByteArray::number(loginType));
    Session s;
    s.login = r.object();
    // A login without these fields leaves both strings empty, so a test can tell a refused sign-in
    // from them.
    s.gatewayToken = s.login.value(QStringLiteral("gateway_access_token")).toString();
    s.tenantInfo = s.login.value(QStringLiteral("gateway_tenant_info")).toString();
    return s;
}

QString PlatformProcess::lastSmsCode(const QString& phone, const QString& countryCode)
{
    // "+86" has to travel as %2B86, because form decoding reads a bare plus as a space. Both
    // values go in with one arg() call, so the %2 in an encoded value is not taken for a place
    // marker.
    const Reply r = get(QStringLiteral("_control/sms?phone=%1&mobileCountryCode=%2")
                            .arg(phone, QString::fromLatin1(QUrl::toPercentEncoding(countryCode))));
    return r.object().value(QStringLiteral("code")).toString();
}

bool PlatformProcess::control(const QString& pathAndQuery)
{
    // Values that contain & or + must already be encoded in pathAndQuery, since raw() leaves those
    // characters alone.
    return postForm(QStringLiteral("_control/") + pathAndQuery).success();
}
