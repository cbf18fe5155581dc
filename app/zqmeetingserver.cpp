#include "zqmeetingserver.h"

#include "localchannel.h"
#include "logmask.h"

#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QPointer>

namespace {
QString resolveChannel(const QString& name)
{
    return QDir::isAbsolutePath(name) ? name : privateRuntimePath(name);
}

// Enough for a link and the ones that replace it; a storm before the main window is up
// costs no more than this.
constexpr int maxPendingTexts = 8;
// A link in the log: long enough to recognise it, never a whole flood.
constexpr int loggedTextChars = 512;
} // namespace

ZQMeetingServer::ZQMeetingServer(QObject* parent) : QObject(parent), m_server(new QLocalServer)
{
    connect(m_server, &QLocalServer::newConnection, this, &ZQMeetingServer::serverNewConnectionSlot);
}

ZQMeetingServer::~ZQMeetingServer()
{
    m_server->close();
    delete m_server;
}

bool ZQMeetingServer::startServer(const QString& name)
{
    qDebug().noquote() << "Run Server ok";
    const QString path = resolveChannel(name);
    if (path.isEmpty()) {
        qWarning() << "no private folder for the local channel";
        return false;
    }
    // Inside the private folder nobody else can reach the socket whatever its own mode, so it
    // is bound in place: asking Qt for a mode makes it bind in a temporary folder beside it
    // and rename, a few file operations more before the first window. A path given from
    // outside may lie in an open folder, and keeps the socket closed to others itself.
    // Either way a peer of another user is refused when it connects.
    m_server->setSocketOptions(QDir::isAbsolutePath(name) ? QLocalServer::UserAccessOption
                                                          : QLocalServer::NoOptions);
    // Only the copy that holds the single-instance guard gets here, so a socket of this
    // name can only be one left behind by a copy that crashed.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

QString ZQMeetingServer::fullServerName() const
{
    return m_server->fullServerName();
}

void ZQMeetingServer::serverNewConnectionSlot()
{
    qDebug().noquote() << "New Connection";
    qDebug().noquote() << "listen: " + m_server->serverName();
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        const qint64 peer = localPeerUserId(socket->socketDescriptor());
        if (peer != currentUserId()) {
            qWarning() << "local channel: refused a peer of user" << peer;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The socket's own buffer must not grow past what a link can be either.
        socket->setReadBufferSize(maxLocalChannelTextBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, &ZQMeetingServer::socketReadyReadSlot);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_answered.remove(socket); });
    }
}

void ZQMeetingServer::refuse(QLocalSocket* socket, const QString& why)
{
    qWarning().noquote() << "local channel:" << why << "- connection closed";
    m_answered.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void ZQMeetingServer::socketReadyReadSlot()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket)
        return;
    if (m_answered.contains(socket)) {
        refuse(socket, QStringLiteral("more text after the answer"));
        return;
    }
    // One byte over the limit tells a text that is too long; the rest stays unread.
    const QByteArray bytes = socket->read(maxLocalChannelTextBytes + 1);
    if (bytes.size() > maxLocalChannelTextBytes) {
        refuse(socket, QStringLiteral("refused a text over %1 bytes").arg(maxLocalChannelTextBytes));
        return;
    }
    if (bytes.isEmpty())
        return;
    const QString text = QString::fromUtf8(bytes);
    qDebug().noquote() << "Read Data From Client:" + LogMask::excerpt(maskedLink(text), loggedTextChars);
    m_answered.insert(socket);
    // What the text sets off may run an event loop of its own, in which the socket can go.
    QPointer<QLocalSocket> guarded(socket);
    if (isSignalConnected(QMetaMethod::fromSignal(&ZQMeetingServer::sendAppParamterSignal))) {
        emit sendAppParamterSignal(text);
    } else {
        m_pending.append(text);
        while (m_pending.size() > maxPendingTexts)
            m_pending.removeFirst();
    }
    if (!guarded)
        return;
    socket->write(QStringLiteral("Hello Client").toUtf8());
    socket->flush();
}

void ZQMeetingServer::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&ZQMeetingServer::sendAppParamterSignal) && !m_pending.isEmpty())
        QMetaObject::invokeMethod(this, "deliverPendingSlot", Qt::QueuedConnection);
}

void ZQMeetingServer::deliverPendingSlot()
{
    // Each text replaces the last one on the receiving side, so they go in arrival order.
    while (!m_pending.isEmpty() &&
           isSignalConnected(QMetaMethod::fromSignal(&ZQMeetingServer::sendAppParamterSignal)))
        emit sendAppParamterSignal(m_pending.takeFirst());
}
