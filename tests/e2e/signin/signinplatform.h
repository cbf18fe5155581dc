#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// zqmeeting-platform for one test: a free port, fresh demo data in a temporary folder,
// stopped when the object goes.
class SignInPlatform {
public:
    SignInPlatform();
    ~SignInPlatform();

    // Starts it and waits until it listens. False (with a reason in error()) otherwise.
    bool start();
    QString baseUrl() const { return m_baseUrl; }
    QString error() const { return m_error; }

    // GET on a control endpoint; the "result" member of the answer, empty when it failed.
    QJsonObject control(const QString& pathAndQuery, bool post = false);

private:
    QTemporaryDir m_data;
    QProcess m_process;
    QString m_baseUrl;
    QString m_error;
};
