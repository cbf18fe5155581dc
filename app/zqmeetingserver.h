#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class QMetaMethod;

// The running copy's end of the single-instance channel: a second launch connects, sends
// its command-line argument (a meeting link) and gets "Hello Client" back; the text goes
// on to the main window through sendAppParamterSignal.
//
// One text per connection, of at most maxLocalChannelTextBytes: a connection that sends
// more, or sends again after its answer, is closed without reading the rest. The log gets
// a short excerpt of the text with its secrets masked.
class ZQMeetingServer : public QObject {
    Q_OBJECT
public:
    explicit ZQMeetingServer(QObject* parent = nullptr);
    ~ZQMeetingServer() override;

    // Listens on the channel "ZQMeeting" (inside the user's private runtime folder; an
    // absolute path is used as it is). A socket left by a crashed copy is removed first.
    // Returns whether it listens; a failure is not reported further.
    bool startServer(const QString& name = QStringLiteral("ZQMeeting"));

    // Where the server listens, or empty.
    QString fullServerName() const;

signals:
    void sendAppParamterSignal(QString appParameter);

public slots:
    void serverNewConnectionSlot();
    void socketReadyReadSlot();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private slots:
    void deliverPendingSlot();

private:
    void refuse(QLocalSocket* socket, const QString& why);

    QLocalServer* m_server = nullptr;
    // Links that arrived while nobody listened to sendAppParamterSignal yet: the server
    // runs from before the token fetch, the main window is connected only after it. Each
    // one replaces the last on the receiving side, so only the newest few are kept.
    QStringList m_pending;
    // The connections that have delivered their text and been answered.
    QSet<QLocalSocket*> m_answered;
};
