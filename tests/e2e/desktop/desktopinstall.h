#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// This build installed below a folder of the test's own (DESTDIR), with the client's
// folder at prefix and the desktop files below /usr, as on a user's machine.
class DesktopInstall {
public:
    explicit DesktopInstall(const QString& prefix = QStringLiteral("/opt/zqmeeting"));

    // Runs `cmake --install`; false with the tool's output in error() when it fails.
    bool install();
    QString error() const { return m_error; }

    QString root() const { return m_root.path(); }
    // Where the absolute path of a real installation lies in this one.
    QString path(const QString& absolute) const { return m_root.path() + absolute; }
    QString appDir() const { return path(m_prefix); }
    QString prefix() const { return m_prefix; }
    // The installed launcher is an absolute link to <prefix>/zqmeeting, which is right
    // once the tree lies at / but points out of this one; the tests start the program
    // through a link of their own that points where the installed one will.
    QString launcherDir() const { return path(QStringLiteral("/test-launchers")); }
    QString launcher() const { return launcherDir() + QStringLiteral("/zqmeeting"); }
    QString desktopFile() const
    {
        return path(QStringLiteral("/usr/share/applications/cn.zqmeeting.ZQMeeting.desktop"));
    }

    // Puts a config.ini beside the installed program, which it reads before the
    // installation's /etc/zqmeeting/config.ini (outside this tree, so out of reach).
    bool writeConfig(const QString& content) const;

private:
    QTemporaryDir m_root;
    QString m_prefix;
    QString m_error;
};

// Runs a tool to its end; its exit code, or -1 when it did not end in time or crashed.
int runTool(const QString& program, const QStringList& args, QString* output = nullptr, int timeoutMs = 60000,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The client's log of today in the data folder of the given XDG_DATA_HOME.
QString clientLog(const QString& dataHome);
