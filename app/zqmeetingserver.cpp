#include "zqmeetingserver.h"

#include "localchannel.h"
#include "logmask.h"

#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>

namespace {
QString resolveChannel(const QString& name)
{
    return QDir::isAbsolutePath(name) ? name : privateRuntimePath(name);
}
}

ZQMeetingServer::ZQMeetingServer(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer)
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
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
        connect(socket, &QLocalSocket::readyRead, this, &ZQMeetingServer::socketReadyReadSlot);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ZQMeetingServer::socketReadyReadSlot()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket)
        return;
    const QString text = QString::fromUtf8(socket->readAll());
    qDebug().noquote() << "Read Data From Client:" + maskedLink(text);
    if (isSignalConnected(QMetaMethod::fromSignal(&ZQMeetingServer::sendAppParamterSignal)))
        emit sendAppParamterSignal(text);
    else
        m_pending.append(text);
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
