#pragma once

// The real platform simulator (zqmeeting-platform) for one test: started on a free port with
// a data folder of its own, plus a small synchronous HTTP client for its endpoints, the
// control endpoints ("_control/…") included. Stopped when the object goes.
//
//     PlatformProcess platform;
//     QVERIFY2(platform.start(), qPrintable(platform.error()));
//     baseValues->serviceUrl = platform.baseUrl();           // "http://127.0.0.1:<port>/"
//     ... the client sends an SMS code ...
//     const QString code = platform.lastSmsCode(QStringLiteral("13800000002"));
//     QVERIFY(platform.postForm(QStringLiteral("_control/scanQr"), "uuid=" + uuid).success());
//
// The program is taken from $ZQ_TEST_BIN_DIR (beside the test when that is not set). It is
// started with "--port 0 --data <temporary folder> --exit-with-parent", so a test that dies
// leaves no simulator behind; the first start also passes "--reset" (fresh demo data).
// Restarting keeps the data unless the extra arguments say "--reset".
//
// The client calls block until the answer (or 20 s) and do not run the Qt event loop; the
// simulator is another process, so a screen's own requests still get their answers, read
// once the test lets the event loop run again.

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

class PlatformProcess {
public:
    PlatformProcess();
    ~PlatformProcess(); // stops the program
    PlatformProcess(const PlatformProcess&) = delete;
    PlatformProcess& operator=(const PlatformProcess&) = delete;

    // Starts the program (stopping one started before) with the extra arguments and waits for
    // its first line, "listening on 127.0.0.1:<port>". False when it did not come; error()
    // says why.
    bool start(const QStringList& extraArguments = {});
    // terminate(), then kill() when it does not end within 10 s; stops the media server too.
    void stop();

    // Asks for media: call before start(). Runs scripts/media-server (from $ZQ_SOURCE_DIR)
    // into a folder of its own, and every later start() passes "--media <its media.ini>".
    // False when Janus did not start; error() says why. Tests that do not call it get the
    // simulator without media, as before.
    bool startMediaServer();
    void stopMediaServer();
    // The values of media.ini (empty until startMediaServer() succeeded).
    struct MediaServer {
        QString server; // ws://127.0.0.1:P/
        QString admin;  // http://127.0.0.1:AP/admin
        QString adminSecret;
        QString roomKey;
        qint64 pid = 0;
        bool valid() const { return !admin.isEmpty(); }
    };
    const MediaServer& media() const { return mediaServer; }
    // One request to Janus's admin API: admin_secret and a transaction are added; the answer,
    // empty when none came.
    QJsonObject janusAdmin(QJsonObject request);
    bool isRunning() const;

    int port() const { return portNumber; }
    // Talks to a program started by another PlatformProcess (for clients on other threads).
    void attach(int port) { portNumber = port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>/"
    QString dataDir() const { return data.path(); }
    // Why the last start() failed, with what the program wrote.
    QString error() const { return lastError; }
    // Whatever the program has written so far (its log), stdout and stderr merged.
    QString output();
    static QString programPath();

    struct Reply {
        int status = 0; // 0 when no answer came
        QByteArray body;
        QJsonObject json; // empty when the body is not a JSON object
        bool success() const { return json.value(QStringLiteral("success")).toBool(); }
        QString errorCode() const { return json.value(QStringLiteral("errorCode")).toString(); }
        QString errorMsg() const { return json.value(QStringLiteral("errorMsg")).toString(); }
        QJsonValue result() const { return json.value(QStringLiteral("result")); }
        QJsonObject object() const { return result().toObject(); }
    };
    using Headers = std::multimap<std::string, std::string>;

    // path is relative to baseUrl() and includes the query; form bodies are sent as they are
    // given (already encoded), as the client sends them.
    Reply postForm(const QString& path, const QByteArray& body = QByteArray(),
                   const QString& authorization = QString());
    Reply postJson(const QString& path, const QByteArray& body, const QString& authorization = QString());
    Reply postJson(const QString& path, const QJsonObject& body, const QString& authorization = QString());
    Reply get(const QString& path, const QString& authorization = QString());
    Reply raw(const char* method, const QString& path, const QByteArray& body, const QString& contentType,
              const Headers& headers = {});

    // Shortcuts for the steps many tests start with.
    QString serviceToken(); // the client-credentials token of the demo client
    struct Session {
        QString gatewayToken;
        QString tenantInfo;
        QJsonObject login; // the sign-in's whole "result"
    };
    Session signIn(const QString& companyCode, const QString& account, const QString& password = "Demo@1234",
                   int loginType = 1);
    // The SMS code the simulator last "sent" to the phone (GET _control/sms), empty when none.
    QString lastSmsCode(const QString& phone, const QString& countryCode = "+86");
    // POST _control/<pathAndQuery>; whether it reported success.
    bool control(const QString& pathAndQuery);

private:
    void stopProgram();

    QTemporaryDir data;
    std::unique_ptr<QTemporaryDir> mediaData;
    MediaServer mediaServer;
    std::unique_ptr<QProcess> process;
    int portNumber = 0;
    bool seeded = false;
    QByteArray collected;
    QString lastError;
};
