#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

// The real zqmeeting-platform program, started for one test on a free port with its own
// data folder, plus a small synchronous client for its endpoints.
class SimProcess {
public:
    SimProcess();
    ~SimProcess();

    // Starts the program with --port 0, a fresh --data folder and the extra arguments; waits
    // for its "listening on" line.
    bool start(const QStringList& extraArguments = {});
    void stop();
    int port() const { return portNumber; }
    // Talks to a program started by another SimProcess (for clients on other threads).
    void attach(int port) { portNumber = port; }
    QString baseUrl() const;
    QString dataDir() const { return data.path(); }
    QString output();
    static QString programPath();

    struct Reply {
        int status = 0;
        QByteArray body;
        QJsonObject json;  // empty when the body is not a JSON object
        bool success() const { return json.value(QStringLiteral("success")).toBool(); }
        QString errorCode() const { return json.value(QStringLiteral("errorCode")).toString(); }
        QString errorMsg() const { return json.value(QStringLiteral("errorMsg")).toString(); }
        QJsonValue result() const { return json.value(QStringLiteral("result")); }
        QJsonObject object() const { return result().toObject(); }
    };
    using Headers = std::multimap<std::string, std::string>;

    // path includes the query; form bodies are sent as the client sends them.
    Reply postForm(const QString& path, const QByteArray& body = QByteArray(), const QString& authorization = QString());
    Reply postJson(const QString& path, const QByteArray& body, const QString& authorization = QString());
    Reply postJson(const QString& path, const QJsonObject& body, const QString& authorization = QString());
    Reply get(const QString& path, const QString& authorization = QString());
    Reply raw(const char* method, const QString& path, const QByteArray& body, const QString& contentType,
              const Headers& headers = {});

    // Shortcuts for the steps most tests start with.
    QString serviceToken();
    struct Session {
        QString gatewayToken;
        QString tenantInfo;
        QJsonObject login;
    };
    Session signIn(const QString& companyCode, const QString& account, const QString& password = "Demo@1234",
                   int loginType = 1);
    QString lastSmsCode(const QString& phone, const QString& countryCode = "+86");
    bool control(const QString& pathAndQuery);

private:
    QTemporaryDir data;
    std::unique_ptr<QProcess> process;
    int portNumber = 0;
    QByteArray collected;
};
