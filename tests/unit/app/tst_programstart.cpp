#include "buildinfo.h"
#include "testrecords.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

// The real program under the offscreen platform: it logs its version into the day's log in
// the data folder, makes the device serial in User.dat, and a SIGTERM ends it normally.
class TestProgramStart : public QObject {
    Q_OBJECT

private:
    QString dataDir() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
    QString logText() const { return todaysLog(); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting")); }

    void startsLogsAndQuitsOnTerm()
    {
        QDir(dataDir()).removeRecursively();
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zqmeeting");
        QVERIFY(QFileInfo::exists(program));
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proc.setProcessEnvironment(env);
        proc.start(program, QStringList());
        QVERIFY(proc.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            logText().contains(
                QStringLiteral(" Debug: 澄屿云会议v%1\r\n").arg(BuildInfo::versionText("1.0.0"))),
            20000);
        QVERIFY(logText().contains(QStringLiteral(" Debug: uuid: ")));

        // The serial number reaches User.dat once the start-up window is up, after the log's
        // first lines.
        auto savedSerial = [this] {
            return QSettings(dataDir() + QStringLiteral("/User.dat"), QSettings::IniFormat)
                .value(QStringLiteral("/SOFTINFO/SERIALNO"))
                .toString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!savedSerial().isEmpty(), 20000);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(savedSerial()).hasMatch());
        QCOMPARE(QFileInfo(dataDir() + QStringLiteral("/User.dat")).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        QVERIFY(proc.state() == QProcess::Running);
        proc.terminate();
        QVERIFY(proc.waitForFinished(20000));
        QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proc.exitCode(), 0);
        QVERIFY(logText().contains(QStringLiteral("收到结束信号 15，正常退出")));
    }
};

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
