#include "janusadmin.h"

#include "platformcrypto.h"

#include <httplib.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace {
const char videoRoom[] = "janus.plugin.videoroom";
const int timeoutSeconds = 2;

bool loopbackHost(const QString& host)
{
    static const QRegularExpression v4(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return host == QLatin1String("localhost") || host == QLatin1String("::1") || v4.match(host).hasMatch();
}

QJsonArray array(const QStringList& list)
{
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}
} // namespace

bool JanusAdmin::load(const QString& file, Config* out, QString* error)
{
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("no such media file: ") + file;
        return false;
    }
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("media"));
    Config c;
    c.server = ini.value(QStringLiteral("server")).toString().trimmed();
    const QUrl admin(ini.value(QStringLiteral("admin")).toString().trimmed(), QUrl::StrictMode);
    c.adminSecret = ini.value(QStringLiteral("adminSecret")).toString().trimmed();
    c.roomKey = ini.value(QStringLiteral("roomKey")).toString().trimmed();
    c.pid = ini.value(QStringLiteral("pid")).toLongLong();
    const QUrl server(c.server, QUrl::StrictMode);
    if (!server.isValid() ||
        (server.scheme() != QLatin1String("ws") && server.scheme() != QLatin1String("wss"))) {
        *error = QStringLiteral("the media file names no ws:// server");
        return false;
    }
    if (!admin.isValid() || admin.scheme() != QLatin1String("http") || admin.port() <= 0) {
        *error = QStringLiteral("the media file names no http:// admin address with a port");
        return false;
    }
    if (!loopbackHost(admin.host()) || !loopbackHost(server.host())) {
        *error = QStringLiteral("the media server must listen on loopback only");
        return false;
    }
    if (c.adminSecret.isEmpty() || c.roomKey.isEmpty()) {
        *error = QStringLiteral("the media file has no adminSecret or roomKey");
        return false;
    }
    c.adminHost = admin.host();
    c.adminPort = admin.port();
    c.adminPath = admin.path().isEmpty() ? QStringLiteral("/admin") : admin.path();
    *out = c;
    return true;
}

bool JanusAdmin::call(QJsonObject request, QJsonObject* answer)
{
    request.insert(QStringLiteral("transaction"), PlatformCrypto::randomHex(8));
    request.insert(QStringLiteral("admin_secret"), config.adminSecret);
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    httplib::Client client(config.adminHost.toStdString(), config.adminPort);
    client.set_connection_timeout(timeoutSeconds, 0);
    client.set_read_timeout(timeoutSeconds, 0);
    client.set_write_timeout(timeoutSeconds, 0);
    client.set_keep_alive(false);
    const httplib::Result r = client.Post(config.adminPath.toStdString().c_str(), body.constData(),
                                          size_t(body.size()), "application/json");
    if (!r) {
        error = QStringLiteral("the media server did not answer (%1)").arg(int(r.error()));
        return false;
    }
    if (r->status != 200) {
        error = QStringLiteral("the media server answered HTTP %1").arg(r->status);
        return false;
    }
    *answer = QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
    if (answer->value(QStringLiteral("janus")).toString() != QLatin1String("success")) {
        const QJsonObject e = answer->value(QStringLiteral("error")).toObject();
        error = QStringLiteral("the media server refused %1: %2 %3")
                    .arg(request.value(QStringLiteral("janus")).toString())
                    .arg(e.value(QStringLiteral("code")).toInt())
                    .arg(e.value(QStringLiteral("reason")).toString());
        return false;
    }
    return true;
}

bool JanusAdmin::plugin(QJsonObject request, QJsonObject* response)
{
    QJsonObject answer;
    if (!call(QJsonObject{{"janus", "message_plugin"}, {"plugin", videoRoom}, {"request", request}}, &answer))
        return false;
    *response = answer.value(QStringLiteral("response")).toObject();
    if (response->contains(QStringLiteral("error_code"))) {
        error = QStringLiteral("the video room refused %1: %2 %3")
                    .arg(request.value(QStringLiteral("request")).toString())
                    .arg(response->value(QStringLiteral("error_code")).toInt())
                    .arg(response->value(QStringLiteral("error")).toString());
        return false;
    }
    return true;
}

bool JanusAdmin::createRoom(qint64 room, const QString& secret, const QStringList& allowed)
{
    QJsonObject response;
    return plugin(QJsonObject{{"request", "create"},
                              {"admin_key", config.roomKey},
                              {"room", double(room)},
                              {"secret", secret},
                              {"is_private", true},
                              {"permanent", false},
                              {"publishers", 16},
                              {"audiocodec", "opus"},
                              {"videocodec", "vp8"},
                              {"allowed", array(allowed)}},
                  &response);
}

bool JanusAdmin::destroyRoom(qint64 room, const QString& secret)
{
    QJsonObject response;
    return plugin(
        QJsonObject{{"request", "destroy"}, {"room", double(room)}, {"secret", secret}, {"permanent", false}},
        &response);
}

bool JanusAdmin::roomExists(qint64 room, bool* exists)
{
    QJsonObject response;
    if (!plugin(QJsonObject{{"request", "exists"}, {"room", double(room)}}, &response))
        return false;
    *exists = response.value(QStringLiteral("exists")).toBool();
    return true;
}

bool JanusAdmin::allow(qint64 room, const QString& secret, const QStringList& tokens, bool add)
{
    QJsonObject response;
    return plugin(QJsonObject{{"request", "allowed"},
                              {"room", double(room)},
                              {"secret", secret},
                              {"action", add ? "add" : "remove"},
                              {"allowed", array(tokens)}},
                  &response);
}

bool JanusAdmin::kickParticipant(qint64 room, const QString& secret, const QString& participantId)
{
    QJsonObject response;
    if (!plugin(QJsonObject{{"request", "listparticipants"}, {"room", double(room)}}, &response))
        return false;
    bool ok = true;
    for (const QJsonValue& v : response.value(QStringLiteral("participants")).toArray()) {
        const QJsonObject p = v.toObject();
        const QString display = p.value(QStringLiteral("display")).toString();
        if (display != participantId && display != participantId + QStringLiteral(":screen"))
            continue;
        QJsonObject kicked;
        ok = plugin(QJsonObject{{"request", "kick"},
                                {"room", double(room)},
                                {"secret", secret},
                                {"id", p.value(QStringLiteral("id"))}},
                    &kicked) &&
             ok;
    }
    return ok;
}

bool JanusAdmin::addToken(const QString& token)
{
    QJsonObject answer;
    return call(QJsonObject{{"janus", "add_token"}, {"token", token}, {"plugins", QJsonArray{videoRoom}}},
                &answer);
}

bool JanusAdmin::removeToken(const QString& token)
{
    QJsonObject answer;
    return call(QJsonObject{{"janus", "remove_token"}, {"token", token}}, &answer);
}
