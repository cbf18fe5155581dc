/*
 * Gives the desktop tests an installed copy of this build below a temporary folder, and a way to
 * run outside tools. install() has to succeed before writeConfig() or the launcher path is of use,
 * since it creates the folders they rely on. runTool() does not depend on an installation and also
 * serves the tests directly.
 */
#include "desktopinstall.h"
#include "testrecords.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>

DesktopInstall::DesktopInstall(const QString& prefix) : m_prefix(prefix) {}

bool DesktopInstall::install()
{
    if (!m_root.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the absolute prefix: /opt/zqmeeting lands in
    // <root>/opt/zqmeeting, which is what appDir() returns.
    env.insert(QStringLiteral("DESTDIR"), m_root.path());
    QString out;
    const int rc =
        runTool(qEnvironmentVariable("ZQ_CMAKE"),
                {"--install", qEnvironmentVariable("ZQ_BUILD_DIR"), "--prefix", m_prefix}, &out, 120000, env);
    if (rc != 0) {
        m_error = QStringLiteral("cmake --install ended with %1:\n%2").arg(rc).arg(out);
        return false;
    }
    if (!QDir().mkpath(launcherDir()) || !QFile::link(appDir() + QStringLiteral("/zqmeeting"), launcher())) {
        m_error = QStringLiteral("cannot make the test's launcher link");
        return false;
    }
    return true;
}

bool DesktopInstall::writeConfig(const QString& content) const
{
    QFile ini(appDir() + QStringLiteral("/config.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return ini.write(content.toUtf8()) >= 0;
}

int runTool(const QString& program, const QStringList& args, QString* output, int timeoutMs,
            const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    const bool ended = p.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    // The output was read before this point, so a tool that ran out of time still shows what it
    // had written. The second wait lets the killed process end before p is destroyed.
    if (!ended) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString clientLog(const QString& dataHome)
{
    return todaysLog(dataHome + QStringLiteral("/ZQMeeting"));
}
