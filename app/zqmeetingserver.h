#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QMetaMethod;

// The running copy's end of the single-instance channel: a second launch connects, sends
// its command-line argument (a meeting link) and gets "Hello Client" back; the text goes
// on to the main window through sendAppParamterSignal.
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
    QLocalServer* m_server = nullptr;
    // Links that arrived while nobody listened to sendAppParamterSignal yet: the server
    // runs from before the token fetch, the main window is connected only after it.
    QStringList m_pending;
};
