/*
 * Runs a Janus media server for tests through an outside script and steers it over its HTTP admin
 * interface. start() must succeed first: it takes the address, secret, room key and process id
 * from the ini file in the server's folder, and the later calls rely on those fields. Room, token,
 * session and hang-up calls pass through admin(), which blocks until a reply or a timeout and
 * turns failure into an empty object that callers read as a refusal. Two free helpers stand apart:
 * one makes sure there is a network interface ICE can use, the other compares a picture's centre
 * with a colour.
 */
#include "janusroom.h"

#include <QColor>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QUuid>
#include <csignal>
#include <unistd.h>

namespace {
QString script()
{
    return qEnvironmentVariable("ZQ_SOURCE_DIR") + "/scripts/media-server";
}

// An interface counts only when it is up, is not loopback and has at least one address, so a dummy
// link that was created but got no address still gives false.
bool hasIceInterface()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        if (!i.addressEntries().isEmpty())
            return true;
    }
    return false;
}
} // namespace

// Writes *why only when it returns false.
bool ensureIceInterface(QString* why)
{
    if (hasIceInterface())
        return true;
    if (geteuid() == 0) {
        // The exit codes are ignored; the second hasIceInterface() call decides. If zqmedia0
        // already exists, the first command fails but the other two can still give it an address
        // and bring it up.
        QProcess::execute("ip", {"link", "add", "zqmedia0", "type", "dummy"});
        QProcess::execute("ip", {"addr", "add", "192.0.2.77/32", "dev", "zqmedia0"});
        QProcess::execute("ip", {"link", "set", "zqmedia0", "up"});
        if (hasIceInterface())
            return true;
        *why = "this machine has only the loopback interface and adding a dummy one failed";
        return false;
    }
    *why = "this machine has only the loopback interface (ICE never uses 127.0.0.1) and the test is "
           "not root, so it cannot add one";
    return false;
}

JanusRoomServer::~JanusRoomServer()
{
    stop();
}

bool JanusRoomServer::start(QString* error)
{
    if (!dir_.isValid()) {
        *error = "no temporary folder";
        return false;
    }
    // Janus runs as nobody when the tests run as root, and must reach its folder.
    QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFile::ExeOther | QFile::ReadOther);
    QProcess p;
    // Merging stderr into stdout lets readAll() below put the script's error messages into *error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(script(), {"start", dir_.path()});
    // waitForFinished() is also false when the script could not be started or runs past 30
    // seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = "media-server: " + QString::fromUtf8(p.readAll());
        return false;
    }
    QSettings ini(dir_.path() + "/media.ini", QSettings::IniFormat);
    ini.beginGroup("media");
    server_ = ini.value("server").toString();
    adminUrl_ = ini.value("admin").toString();
    adminSecret_ = ini.value("adminSecret").toString();
    roomKey_ = ini.value("roomKey").toString();
    pid_ = ini.value("pid").toLongLong();
    // Only the server address decides success; the other values are not checked here.
    running_ = !server_.isEmpty();
    if (!running_)
        *error = "media.ini has no server";
    return running_;
}

void JanusRoomServer::stop()
{
    if (!running_)
        return;
    // Cleared before the script runs, so the destructor does nothing after an explicit stop().
    running_ = false;
    QProcess::execute(script(), {"stop", dir_.path()});
}

// Leaves running_ set, so a later stop() still calls the script for this folder.
void JanusRoomServer::kill()
{
    // The guard matters: for kill(), 0 means the caller's whole process group and negative values
    // also address groups of processes. The leading :: picks the system call over this method.
    if (pid_ > 0)
        ::kill(pid_t(pid_), SIGKILL);
}

// Adds a fresh transaction id and the secret to its own copy of the body, then waits in a local
// event loop, so other events of this thread are handled meanwhile.
QJsonObject JanusRoomServer::admin(QJsonObject body)
{
    body.insert("transaction", QUuid::createUuid().toString(QUuid::WithoutBraces));
    body.insert("admin_secret", adminSecret_);
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(adminUrl_)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 10 seconds. The loop is the timer's context object, so nothing fires
    // once this method has returned.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer =
        reply->isFinished() ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
    reply->deleteLater();
    return answer;
}

// Returns the room number, or 0 on failure. The number is used up either way, so a failed call is
// not retried with the same one.
qint64 JanusRoomServer::createRoom(const QStringList& allowed)
{
    const qint64 room = nextRoom_++;
    const QJsonObject answer =
        admin(QJsonObject{{"janus", "message_plugin"},
                          {"plugin", "janus.plugin.videoroom"},
                          {"request", QJsonObject{{"request", "create"},
                                                  {"admin_key", roomKey_},
                                                  {"room", room},
                                                  {"publishers", 16},
                                                  {"audiocodec", "opus"},
                                                  {"videocodec", "vp8"},
                                                  {"allowed", QJsonArray::fromStringList(allowed)}}}});
    const QJsonObject data = answer.value("response").toObject();
    return data.value("videoroom").toString() == "created" ? room : 0;
}

bool JanusRoomServer::destroyRoom(qint64 room)
{
    const QJsonObject answer = admin(QJsonObject{
        {"janus", "message_plugin"},
        {"plugin", "janus.plugin.videoroom"},
        {"request", QJsonObject{{"request", "destroy"}, {"admin_key", roomKey_}, {"room", room}}}});
    return answer.value("response").toObject().value("videoroom").toString() == "destroyed";
}

bool JanusRoomServer::addToken(const QString& token)
{
    const QJsonObject answer = admin(QJsonObject{
        {"janus", "add_token"}, {"token", token}, {"plugins", QJsonArray{"janus.plugin.videoroom"}}});
    return answer.value("janus").toString() == "success";
}

// -1 means the server gave no valid answer, which keeps that apart from 0, a server without
// sessions.
int JanusRoomServer::sessionCount()
{
    const QJsonObject answer = admin(QJsonObject{{"janus", "list_sessions"}});
    if (answer.value("janus").toString() != "success")
        return -1;
    return answer.value("sessions").toArray().size();
}

// Finds the first session with a publisher handle named display, then hangs up either its
// publisher or its subscriber handles. Returns how many hang-ups succeeded, 0 when no session
// matches.
int JanusRoomServer::hangUp(const QString& display, bool publisher)
{
    const QJsonArray sessions = admin(QJsonObject{{"janus", "list_sessions"}}).value("sessions").toArray();
    for (const QJsonValue& session : sessions) {
        // Goes through QVariant because ids can exceed 32 bits, where toInt() would give 0.
        const qint64 sid = session.toVariant().toLongLong();
        QList<qint64> publishers, subscribers;
        bool ours = false;
        const QJsonArray handles =
            admin(QJsonObject{{"janus", "list_handles"}, {"session_id", sid}}).value("handles").toArray();
        for (const QJsonValue& handle : handles) {
            const qint64 hid = handle.toVariant().toLongLong();
            const QJsonObject info =
                admin(QJsonObject{{"janus", "handle_info"}, {"session_id", sid}, {"handle_id", hid}})
                    .value("info")
                    .toObject()
                    .value("plugin_specific")
                    .toObject();
            if (info.value("type").toString() == "publisher") {
                publishers << hid;
                // Only publisher handles are matched by name, and they may come after subscribers
                // in the list. Both kinds are therefore collected for the whole session before any
                // is hung up.
                ours = ours || info.value("display").toString() == display;
            } else if (info.value("type").toString() == "subscriber") {
                subscribers << hid;
            }
        }
        if (!ours)
            continue;
        int count = 0;
        for (qint64 hid : publisher ? publishers : subscribers) {
            const QJsonObject answer =
                admin(QJsonObject{{"janus", "hangup_webrtc"}, {"session_id", sid}, {"handle_id", hid}});
            count += answer.value("janus").toString() == "success" ? 1 : 0;
        }
        return count;
    }
    return 0;
}

// Looks at the centre pixel only, and the tolerance is inclusive per channel. With rgb 0x204060
// and tolerance 10, red is 0x20 = 32, so 22 to 42 passes.
bool imageNearColour(const QImage& image, quint32 rgb, int tolerance)
{
    if (image.isNull())
        return false;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    // The int casts keep the subtraction signed; with quint32, a channel darker than wanted would
    // wrap to a huge value.
    return qAbs(c.red() - int((rgb >> 16) & 0xff)) <= tolerance &&
           qAbs(c.green() - int((rgb >> 8) & 0xff)) <= tolerance &&
           qAbs(c.blue() - int(rgb & 0xff)) <= tolerance;
}
