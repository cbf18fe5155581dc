/*
 * Tests how log lines are formatted, written to one file per day and cleared away with old dumps.
 * The writing tests install the real message handler under a TestClock, log through qDebug and
 * qInfo, take the handler out and compare the file's bytes. The clean-up tests instead create
 * small files named relative to the real current date and look at which survive. All of them work
 * in one data folder, emptied and made anew before each test.
 */
#include "diagnostics.h"
#include "testclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <atomic>

class TestDiagnostics : public QObject {
    Q_OBJECT

private:
    QString dataDir() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

    // A missing file and an empty one both give an empty array; comparing with expected text fails
    // for either.
    QByteArray readLog(const QDate& day) const
    {
        QFile file(dataDir() + QLatin1Char('/') + day.toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral(".log"));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    // A failed QVERIFY here records the failure but leaves only this helper; the calling test runs
    // on.
    void touch(const QString& name)
    {
        QFile file(dataDir() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    bool present(const QString& name) const { return QFileInfo::exists(dataDir() + QLatin1Char('/') + name); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting")); }

    void init()
    {
        QDir(dataDir()).removeRecursively();
        // The handler does not create the folder itself, as missingFolderLosesLinesSilently shows,
        // so the writing tests need it made first.
        QVERIFY(QDir().mkpath(dataDir()));
    }

    // Runs even when a failed check left the test early, before its own uninstall, so the handler
    // does not leak into the next test.
    void cleanup() { qInstallMessageHandler(nullptr); }

    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        const QString stamp = QStringLiteral("2024-03-05 07:08:09 045");
        QTest::newRow("debug") << int(QtDebugMsg) << stamp + QStringLiteral(" Debug: 你好");
        QTest::newRow("warning") << int(QtWarningMsg) << stamp + QStringLiteral(" Warning: 你好");
        QTest::newRow("critical") << int(QtCriticalMsg) << stamp + QStringLiteral(" Critical: 你好");
        QTest::newRow("fatal") << int(QtFatalMsg) << stamp + QStringLiteral(" Fatal: 你好");
        // Info has no label, but the blanks on both sides of the label's place remain.
        QTest::newRow("info: two blanks") << int(QtInfoMsg) << stamp + QStringLiteral("  你好");
    }

    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, line);
        // Single-digit parts and 45 ms check the zero padding: 7:8:9 and 45 must come out as
        // 07:08:09 045.
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
        QCOMPARE(formatLogLine(QtMsgType(type), when, QStringLiteral("你好")), line);
    }

    void handlerWritesDayFileWithCrLf()
    {
        const QDateTime when(QDate(2024, 3, 5), QTime(23, 59, 59, 999));
        TestClock clock(when);
        qInstallMessageHandler(logMessageHandler);
        qDebug().noquote() << "澄屿云会议v1.0.0";
        qInfo().noquote() << "info";
        qInstallMessageHandler(nullptr);
        QCOMPARE(readLog(when.date()), QByteArray("2024-03-05 23:59:59 999 Debug: 澄屿云会议v1.0.0\r\n"
                                                  "2024-03-05 23:59:59 999  info\r\n"));
        // The log may hold private text, so neither group nor others may read or write it.
        const QFileInfo info(dataDir() + QStringLiteral("/2024-03-05.log"));
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                       QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void messageAfterMidnightGoesToNewDay()
    {
        TestClock clock(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 998)));
        qInstallMessageHandler(logMessageHandler);
        qDebug().noquote() << "old day";
        // 23:59:59.998 plus 3 ms is 00:00:00.001 on 1 January 2025. The handler stays installed
        // across the step, so the file has to be chosen for each line, not once at installation.
        clock.set(clock.now().addMSecs(3));
        qDebug().noquote() << "new day";
        qInstallMessageHandler(nullptr);
        QCOMPARE(readLog(QDate(2024, 12, 31)), QByteArray("2024-12-31 23:59:59 998 Debug: old day\r\n"));
        QCOMPARE(readLog(QDate(2025, 1, 1)), QByteArray("2025-01-01 00:00:00 001 Debug: new day\r\n"));
    }

    void linesFromThreadsNeverInterleave()
    {
        const QDateTime when(QDate(2024, 3, 5), QTime(12, 0));
        TestClock clock(when);
        qInstallMessageHandler(logMessageHandler);
        const int perThread = 200;
        const QString payload(120, QLatin1Char('#'));
        // Holds the threads in a spin until all four are started, so that their writes really
        // overlap.
        std::atomic<bool> go{false};
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            // t is copied, as the loop changes it while threads already run; the rest is taken by
            // reference and must outlive them.
            threads << QThread::create([&, t] {
                while (!go)
                    QThread::yieldCurrentThread();
                for (int i = 0; i < perThread; ++i)
                    qDebug().noquote() << QStringLiteral("t%1 %2 %3").arg(t).arg(i).arg(payload);
            });
            threads.last()->start();
        }
        go = true;
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        // Taken out only after every thread has been joined, so no line is still on its way when
        // the file is read.
        qInstallMessageHandler(nullptr);
        const QList<QByteArray> lines = readLog(when.date()).split('\n');
        // 4 × 200 lines, each ending in a newline, split into 801 pieces, the last one empty.
        QCOMPARE(lines.size(), 4 * perThread + 1);
        QVERIFY(lines.last().isEmpty());
        // Splitting at the newline leaves the carriage return on each piece. The clock stands
        // still, so one pattern fits every line whatever order the threads wrote in; a torn or
        // mixed line breaks it.
        const QRegularExpression shape(
            QStringLiteral("^2024-03-05 12:00:00 000 Debug: t[0-3] \\d+ #{120}\r$"));
        for (int i = 0; i < lines.size() - 1; ++i)
            QVERIFY2(shape.match(QString::fromUtf8(lines.at(i))).hasMatch(), lines.at(i).constData());
    }

    // The file stays open between lines; one removed or swapped for a link meanwhile is not
    // written through: the next line opens the path afresh, with its checks.
    void fileReplacedBetweenLinesIsOpenedAfresh()
    {
        const QDateTime when(QDate(2024, 3, 5), QTime(12, 0));
        TestClock clock(when);
        const QString path = dataDir() + QStringLiteral("/2024-03-05.log");
        qInstallMessageHandler(logMessageHandler);
        qDebug().noquote() << "first";
        // On Unix a removed file stays writable through an open descriptor. A handler that kept
        // using it would lose "second" without any error.
        QVERIFY(QFile::remove(path));
        qDebug().noquote() << "second";
        QCOMPARE(readLog(when.date()), QByteArray("2024-03-05 12:00:00 000 Debug: second\r\n"));

        const QString victim = dataDir() + QStringLiteral("/victim");
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("untouched");
        }
        QVERIFY(QFile::remove(path));
        // The day's path now leads to victim; following the link would add "third" to it. Only
        // victim is checked, not where the line ends up.
        QVERIFY(QFile::link(victim, path));
        qDebug().noquote() << "third";
        qInstallMessageHandler(nullptr);
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("untouched"));
    }

    void missingFolderLosesLinesSilently()
    {
        QVERIFY(QDir(dataDir()).removeRecursively());
        qInstallMessageHandler(logMessageHandler);
        qDebug() << "lost";
        qInstallMessageHandler(nullptr);
        QVERIFY(!QFileInfo::exists(dataDir()));
    }

    void oldLogsRemoved()
    {
        const QDate today = QDate::currentDate();
        // A negative count gives a future day: logName(-1) is tomorrow's file, which must stay.
        auto logName = [&](int daysAgo) {
            return today.addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
        };
        // The limit lies between 9 and 10: on 15 March the file of 6 March stays and that of 5
        // March goes.
        for (int days : {0, 1, 9, 10, 30, -1})
            touch(logName(days));
        touch(QStringLiteral("notadate.log"));
        // The suffix .log decides what is considered at all: this name goes despite its extra
        // text, while the equally old .txt file below stays.
        touch(today.addDays(-20).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-old.log"));
        touch(QStringLiteral("User.dat"));
        touch(today.addDays(-20).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt"));

        QVERIFY(removeOldLogFiles());
        QVERIFY(present(logName(0)));
        QVERIFY(present(logName(1)));
        QVERIFY2(present(logName(9)), "nine days old stays");
        QVERIFY2(!present(logName(10)), "ten days old goes");
        QVERIFY(!present(logName(30)));
        QVERIFY(present(logName(-1)));
        QVERIFY2(!present(QStringLiteral("notadate.log")), "a name without a date counts as old");
        QVERIFY(
            !present(today.addDays(-20).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-old.log")));
        QVERIFY(present(QStringLiteral("User.dat")));
        QVERIFY(present(today.addDays(-20).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt")));
    }

    void oldDumpsRemoved()
    {
        // Taken once, because the names carry milliseconds; a second reading would make present()
        // look for files that touch() never made.
        const QDateTime now = QDateTime::currentDateTime();
        auto dumpName = [&](int daysAgo) {
            return QStringLiteral("ZQMeeting_%1.dmp")
                .arg(now.addDays(-daysAgo).toString(QStringLiteral("yyyyMMddHHmmsszzz")));
        };
        for (int days : {0, 9, 10, 40})
            touch(dumpName(days));
        // Has no time stamp in its name and is removed as well, like the undated log above.
        touch(QStringLiteral("short.dmp"));
        const QString keptLog = now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
        // Logs and dumps share the folder, so clearing dumps must leave this one alone.
        touch(keptLog);

        QVERIFY(removeOldDumpFiles());
        QVERIFY(present(dumpName(0)));
        QVERIFY2(present(dumpName(9)), "nine days old stays");
        QVERIFY2(!present(dumpName(10)), "ten days old goes");
        QVERIFY(!present(dumpName(40)));
        QVERIFY(!present(QStringLiteral("short.dmp")));
        QVERIFY(present(keptLog));
    }

    // False tells a folder that is not there apart from a finished clean-up, which returns true in
    // the two tests above.
    void cleanUpWithoutFolderFails()
    {
        QVERIFY(QDir(dataDir()).removeRecursively());
        QVERIFY(!removeOldLogFiles());
        QVERIFY(!removeOldDumpFiles());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
