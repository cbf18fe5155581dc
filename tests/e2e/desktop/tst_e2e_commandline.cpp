#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The two programs' command lines as a terminal user meets them. Every run has a Qt
// platform that does not exist: a run that builds its QApplication (opens a window)
// aborts with Qt's complaint about it, so the runs that must end before that show it by
// ending cleanly, and the link runs show it by reaching Qt. The runtime folder (the
// single-instance lock and channel) and the data folder (the log) must stay empty.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
};

void TestCommandLine::commandLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // -1: the program went past its command line into Qt (and aborted there).
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString version = QRegularExpression::escape(qEnvironmentVariable("ZQ_PROJECT_VERSION"));
    // A demo build trusts the demo update key and says so; the simulator has no such key.
    const QString clientVersion =
        version +
        (qEnvironmentVariableIntValue("ZQ_DEMO_BUILD") ? QStringLiteral(" \\(demo build\\)") : QString());
    const QString client = QStringLiteral("zqmeeting");
    const QString platform = QStringLiteral("zqmeeting-platform");
    const QString nothing = QStringLiteral("^$");
    const QString usage = QStringLiteral("^usage: zqmeeting \\[LINK\\]\\n(.*\\n)*  --version ");
    const QString reachedQt = QStringLiteral("no-such-platform");
    const QString link = QStringLiteral("zqmeet://join?meetingCode=800100200&name=%E5%BC%A0%E4%B8%89");

    QTest::newRow("client --version") << client << QStringList{"--version"} << 0
                                      << QStringLiteral("^zqmeeting %1\\n$").arg(clientVersion) << nothing;
    QTest::newRow("client --help") << client << QStringList{"--help"} << 0 << usage << nothing;
    QTest::newRow("client -h") << client << QStringList{"-h"} << 0 << usage << nothing;
    QTest::newRow("client --help wins over --version")
        << client << QStringList{"--version", "--help"} << 0 << usage << nothing;
    QTest::newRow("client --version beside a link")
        << client << QStringList{link, "--version"} << 0
        << QStringLiteral("^zqmeeting %1\\n$").arg(clientVersion) << nothing;
    QTest::newRow("client unknown option") << client << QStringList{"--frobnicate"} << 2 << nothing
                                           << QStringLiteral("^zqmeeting: unknown option --frobnicate \\(see "
                                                             "zqmeeting --help\\)\\n$");
    QTest::newRow("client unknown option after a link") << client << QStringList{link, "-x"} << 2 << nothing
                                                        << QStringLiteral("^zqmeeting: unknown option -x ");
    // Pasted junk stays on one line and is cut.
    QTest::newRow("client unknown option with a line break")
        << client << QStringList{"--a\nb\x1b[2J" + QString(200, QLatin1Char('z'))} << 2 << nothing
        << QStringLiteral(
               "^zqmeeting: unknown option --a\\?b\\?\\[2Jz+\\.\\.\\. \\(see zqmeeting --help\\)\\n$");
    QTest::newRow("client Qt option without its value")
        << client << QStringList{"-platform"} << 2 << nothing
        << QStringLiteral("^zqmeeting: -platform needs a value");
    // Past the command line: the link, Qt's own options, a link that looks like options.
    QTest::newRow("client link") << client << QStringList{link} << -1 << nothing << reachedQt;
    QTest::newRow("client link with dashes in it")
        << client << QStringList{"zqmeet://join?meetingCode=800100200&name=--help"} << -1 << nothing
        << reachedQt;
    QTest::newRow("client Qt option") << client << QStringList{"-platform", "no-such-platform-either"} << -1
                                      << nothing << QStringLiteral("no-such-platform-either");
    QTest::newRow("client Qt option with =")
        << client << QStringList{"--style=fusion", link} << -1 << nothing << reachedQt;

    QTest::newRow("platform --version")
        << platform << QStringList{"--version"} << 0
        << QStringLiteral("^zqmeeting-platform %1\\n$").arg(version) << nothing;
    QTest::newRow("platform --help") << platform << QStringList{"--help"} << 0
                                     << QStringLiteral("^usage: zqmeeting-platform (.*\\n)*  --version ")
                                     << nothing;
    QTest::newRow("platform unknown option")
        << platform << QStringList{"--frobnicate"} << 2 << nothing
        << QStringLiteral(
               "^zqmeeting-platform: unknown option --frobnicate \\(see zqmeeting-platform --help\\)\\n$");
    QTest::newRow("platform option without its value")
        << platform << QStringList{"--port"} << 2 << nothing
        << QStringLiteral(
               "^zqmeeting-platform: --port needs a value \\(see zqmeeting-platform --help\\)\\n$");
    QTest::newRow("platform unknown option with a line break")
        << platform << QStringList{"--a\nb"} << 2 << nothing
        << QStringLiteral(
               "^zqmeeting-platform: unknown option --a\\?b \\(see zqmeeting-platform --help\\)\\n$");
}

void TestCommandLine::commandLine()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    const QString data = home.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(data));
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), home.path());
    env.insert(QStringLiteral("ZQ_SDK_ENGINE_HEADLESS"), QStringLiteral("1"));

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("ZQ_TEST_BIN_DIR") + QLatin1Char('/') + program, arguments);
    QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
    QVERIFY(p.waitForFinished(30000));
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());

    QVERIFY2(stdErr.contains(QRegularExpression(err)), qPrintable(stdErr));
    if (exitCode < 0) {
        QVERIFY2(p.exitStatus() == QProcess::CrashExit || p.exitCode() != 0, qPrintable(stdErr));
        return;
    }
    QVERIFY2(stdOut.contains(QRegularExpression(out)), qPrintable(stdOut));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    // No lock, no channel, no log, no data.
    QCOMPARE(QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_e2e_commandline.moc"
