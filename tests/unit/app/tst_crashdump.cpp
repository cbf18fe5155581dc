/*
 * Checks, from outside the process, what a crash leaves on disk. The test starts its own
 * executable again as a child that dies by a chosen signal, then reads the dump and the day's log
 * from the data folder. Parent and child share nothing but the environment, the arguments and that
 * folder, so both must set the same application name. The folder is emptied before each run, so
 * whatever is found there comes from that run.
 */
#include "diagnostics.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

// The test binary plays three parts: the test itself, a child that crashes with the
// handler installed, and the report-only start that the handler makes of it.
namespace {

// Codes 3 and 4 are ordinary exits, so the parent's check for CrashExit fails on either.
int crashChild(const char* how)
{
    // AppDataLocation contains the application name; without this the child would resolve another
    // folder than the parent reads.
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    struct rlimit noCore {
        0, 0
    };
    // Soft and hard limit zero: the deliberate crash should not leave a core file as well.
    setrlimit(RLIMIT_CORE, &noCore);
    if (!installCrashHandler())
        return 3;
    if (std::strcmp(how, "segv") == 0) {
        // An address nothing is mapped at, hidden from the optimiser.
        volatile uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 1;
    } else if (std::strcmp(how, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(how, "fpe") == 0) {
        // Raised directly, because an integer division by zero is undefined and does not trap on
        // every processor.
        raise(SIGFPE);
    }
    return 4;
}

} // namespace

class TestCrashDump : public QObject {
    Q_OBJECT

private:
    QString dataDir() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting")); }

    // The folder is not made again here, so a dump can only appear if the crashing side creates
    // it.
    void init() { QDir(dataDir()).removeRecursively(); }

    void crashLeavesDumpAndReport_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("invalid write") << "segv" << int(SIGSEGV) << "SIGSEGV";
        QTest::newRow("abort") << "abort" << int(SIGABRT) << "SIGABRT";
        QTest::newRow("arithmetic") << "fpe" << int(SIGFPE) << "SIGFPE";
    }

    void crashLeavesDumpAndReport()
    {
        QFETCH(QString, how);
        QFETCH(int, signal);
        QFETCH(QString, name);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZQ_CRASH_REPORT_AUTOCLOSE_MS"), QStringLiteral("0"));
        // Lets the report's window be built on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The sanitizers' own reports would stand in the way of ours.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   QStringLiteral("handle_segv=0:handle_abort=0:handle_sigfpe=0:detect_leaks=0"));
        child.setProcessEnvironment(env);
        // One second of slack on each side: a start at 12:00:05.300 accepts stamps from
        // 12:00:04.300.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash-child"), how});
        QVERIFY(child.waitForFinished(60000));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        // CrashExit means the child was ended by a signal, so the handler must still let the
        // process die of it.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QStringList dumps = QDir(dataDir()).entryList({QStringLiteral("*.dmp")}, QDir::Files);
        QCOMPARE(dumps.size(), 1);
        // Seventeen digits are 4+2+2 for the date, 2+2+2 for the time and 3 for milliseconds, as
        // in 20240305070809045.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^ZQMeeting_(\\d{17})\\.dmp$")).match(dumps.first());
        QVERIFY2(m.hasMatch(), qPrintable(dumps.first()));
        // The name carries the local time of the crash.
        const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHHmmsszzz"));
        QVERIFY2(stamp >= before && stamp <= after, qPrintable(m.captured(1)));

        const QString dumpPath = dataDir() + QLatin1Char('/') + dumps.first();
        const QFileInfo info(dumpPath);
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QFile dump(dumpPath);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray content = dump.readAll();
        // On Linux the first row expects "signal: 11 (SIGSEGV)".
        QVERIFY2(content.contains(QStringLiteral("signal: %1 (%2)").arg(signal).arg(name).toLatin1()),
                 content.left(200).constData());
        QVERIFY(content.contains("fault address: 0x"));
        QVERIFY(content.contains("backtrace:\n"));
        QVERIFY(content.contains("memory map:\n"));
        QVERIFY(
            content.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit()));

        // The report-only start showed the box for this dump and it was confirmed before
        // the crashed process ended.
        const QString logName =
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
        QFile log(dataDir() + QLatin1Char('/') + logName);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logText = QString::fromUtf8(log.readAll());
        QVERIFY2(logText.contains(QStringLiteral("程序崩溃，转储文件: ") + dumpPath), qPrintable(logText));
        QVERIFY(logText.contains(QStringLiteral("错误报告已确认")));
    }

    void reportInvocationIsRecognised()
    {
        // Writable arrays, since argv holds char* and a string literal does not convert to that.
        char prog[] = "zqmeeting";
        char report[] = "--crash-report";
        char link[] = "zqmeeting://join?meetingCode=1";
        char* withReport[] = {prog, report, nullptr};
        char* withLink[] = {prog, link, nullptr};
        char* alone[] = {prog, nullptr};
        QVERIFY(isCrashReportInvocation(2, withReport));
        QVERIFY(!isCrashReportInvocation(2, withLink));
        QVERIFY(!isCrashReportInvocation(1, alone));
    }
};

// Both special starts are answered before QApplication and qExec. The handler starts this same
// binary for its report; without the second branch that start would run the tests again instead of
// reporting.
int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "--crash-child") == 0)
        return crashChild(argv[2]);
    if (isCrashReportInvocation(argc, argv))
        return runCrashReport(argc, argv);
    QApplication app(argc, argv);
    TestCrashDump test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashdump.moc"
