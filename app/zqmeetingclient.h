#pragma once

#include <QLocalSocket>
#include <QObject>
#include <QString>

// A second launch's end of the single-instance channel: connects to the running copy,
// hands over the command-line argument and waits for the answer.
class ZQMeetingClient : public QObject {
    Q_OBJECT
public:
    explicit ZQMeetingClient(QObject* parent = nullptr);
    ~ZQMeetingClient() override;

    // "ZQMeeting" is looked for in the user's private runtime folder; an absolute path
    // is used as it is. Waits up to waitTimeout() for the connection.
    void connectToServer(const QString& name);
    // Sends text and waits up to waitTimeout() for the answer, which it returns (empty
    // when none came). A text over maxLocalChannelTextBytes is not sent at all.
    QString sendAppParameter(const QString& text);

    bool isConnected() const;

    // 2 000 ms unless a test changes it: the second copy never waits long for a busy one.
    static int waitTimeout();
    static void setWaitTimeout(int msec);

public slots:
    void socketConnectedSlot();
    void socketDisconnectedSlot();
    void socketErrorSlot(QLocalSocket::LocalSocketError error);

private:
    QLocalSocket* m_socket = nullptr;
};
