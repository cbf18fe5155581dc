#include "zqmeetingclient.h"

#include "localchannel.h"
#include "logmask.h"

#include <QDebug>
#include <QDir>

namespace {
// A running copy that is free answers within milliseconds. One that is busy gets the link
// anyway (it waits in the socket), so nothing is gained by keeping this copy alive for it.
int g_waitTimeout = 2000;
// "Hello Client" and some room; a longer answer is not the running copy's.
constexpr qint64 maxReplyBytes = 64;
} // namespace

ZQMeetingClient::ZQMeetingClient(QObject* parent) : QObject(parent), m_socket(new QLocalSocket)
{
    connect(m_socket, &QLocalSocket::connected, this, &ZQMeetingClient::socketConnectedSlot);
    connect(m_socket, &QLocalSocket::disconnected, this, &ZQMeetingClient::socketDisconnectedSlot);
    connect(m_socket, &QLocalSocket::errorOccurred, this, &ZQMeetingClient::socketErrorSlot);
}

ZQMeetingClient::~ZQMeetingClient()
{
    m_socket->disconnectFromServer();
    delete m_socket;
}

int ZQMeetingClient::waitTimeout()
{
    return g_waitTimeout;
}

void ZQMeetingClient::setWaitTimeout(int msec)
{
    g_waitTimeout = msec;
}

void ZQMeetingClient::connectToServer(const QString& name)
{
    const QString path = QDir::isAbsolutePath(name) ? name : privateRuntimePath(name);
    if (path.isEmpty()) {
        qWarning() << "no private folder for the local channel";
        return;
    }
    m_socket->connectToServer(path, QIODevice::ReadWrite);
    if (m_socket->waitForConnected(g_waitTimeout)) {
        // The link goes only to a copy of the same user.
        if (localPeerUserId(m_socket->socketDescriptor()) != currentUserId()) {
            qWarning() << "local channel: the server belongs to another user";
            m_socket->abort();
            return;
        }
        qDebug().noquote() << "ZQMeeting Server Connected!";
    }
}

QString ZQMeetingClient::sendAppParameter(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > maxLocalChannelTextBytes) {
        qWarning().noquote()
            << QStringLiteral("local channel: a text of %1 bytes is no link, not sent").arg(bytes.size());
        return QString();
    }
    if (isConnected()) {
        m_socket->write(bytes);
        m_socket->flush();
        if (m_socket->bytesAvailable() <= 0)
            m_socket->waitForReadyRead(g_waitTimeout);
    }
    const QString reply = m_socket->isOpen() ? QString::fromUtf8(m_socket->read(maxReplyBytes)) : QString();
    qDebug().noquote() << "Read Data From Server:" + LogMask::excerpt(reply, int(maxReplyBytes));
    return reply;
}

bool ZQMeetingClient::isConnected() const
{
    return m_socket->state() == QLocalSocket::ConnectedState;
}

void ZQMeetingClient::socketConnectedSlot()
{
    qDebug().noquote() << "connected.";
}

void ZQMeetingClient::socketDisconnectedSlot()
{
    qDebug().noquote() << "disconnected.";
}

void ZQMeetingClient::socketErrorSlot(QLocalSocket::LocalSocketError error)
{
    qWarning() << error;
}
