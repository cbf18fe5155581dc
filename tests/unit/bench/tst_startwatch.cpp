// The start-up watcher sees the floor program's window mapped and painted and reads its
// memory, and says so when a program never shows the window it waits for. No figure is
// judged here; bench/run prints them.

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The -1 defaults mean "not reported". An exit code still at -1 tells that the watcher did not
// start or did not finish in time, as opposed to a failure it reported itself.
struct WatchResult {
    int exitCode = -1;
    double mapMs = -1;
    double paintMs = -1;
    long rssKiB = -1;
    QString errors;
};

// Runs the watcher on the given program and waits for it. Options go before "--" and the watched
// command after it, as in "--timeout-ms 3000 -- true".
WatchResult watch(const QStringList& options, const QStringList& program)
{
    QProcess p;
    p.start(qEnvironmentVariable("ZQ_TEST_BIN_DIR") + QStringLiteral("/zq_bench_startwatch"),
            options + QStringList{QStringLiteral("--")} + program);
    WatchResult r;
    // Also false when the watcher could not be started. The second wait lets the killed process
    // end before the QProcess is destroyed.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.errors = QString::fromLocal8Bit(p.readAllStandardError());
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // "map_ms=120.5 paint_ms=140 rss_kib=30000 exit=0" gives 120.5, 140 and 30000. Without such a
    // line the three figures keep their -1.
    const auto m =
        QRegularExpression(QStringLiteral("map_ms=(\\S+) paint_ms=(\\S+) rss_kib=(\\S+) exit=")).match(out);
    if (m.hasMatch()) {
        r.mapMs = m.captured(1).toDouble();
        r.paintMs = m.captured(2).toDouble();
        r.rssKiB = m.captured(3).toLong();
    }
    return r;
}

QString floorProgram()
{
    return qEnvironmentVariable("ZQ_TEST_BIN_DIR") + QStringLiteral("/zq_bench_startfloor");
}

} // namespace

class TestStartWatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the tests of the class.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display");
    }

    void floorWindowIsSeenPainted()
    {
        const WatchResult r = watch({QStringLiteral("--title"), QStringLiteral("澄屿云会议"),
                                     QStringLiteral("--rss-after-ms"), QStringLiteral("200")},
                                    {floorProgram()});
        // Checked first, so that a failure shows the watcher's own error text and not just a
        // missing figure.
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QVERIFY(r.mapMs > 0);
        // A window can't be seen painted before it is mapped, but both may fall on the same
        // reading.
        QVERIFY(r.paintMs >= r.mapMs);
        QVERIFY(r.rssKiB > 1000);
    }

    void otherTitlesAreNotTaken_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("program");
        QTest::addColumn<QString>("reason");
        // Here a window does appear, but under a title that is not the one asked for. The next
        // row's program exits without opening any, and each case has its own error text. The 3000
        // ms limit stays far below the 60 seconds watch() allows.
        QTest::newRow("window of another title")
            << QStringList{QStringLiteral("--title"), QStringLiteral("另一个程序"),
                           QStringLiteral("--timeout-ms"), QStringLiteral("3000")}
            << QStringList{floorProgram()} << QStringLiteral("no watched window");
        QTest::newRow("program without a window")
            << QStringList{QStringLiteral("--timeout-ms"), QStringLiteral("3000")}
            << QStringList{QStringLiteral("true")} << QStringLiteral("ended before");
    }

    void otherTitlesAreNotTaken()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, program);
        QFETCH(QString, reason);
        const WatchResult r = watch(options, program);
        // Exactly 1, since any nonzero code would also take in the -1 of a watcher that hung.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.paintMs, -1.0);
        QVERIFY2(r.errors.contains(reason), qPrintable(r.errors));
    }
};

// No GUI application is needed here: the windows belong to the programs the watcher starts.
QTEST_GUILESS_MAIN(TestStartWatch)
#include "tst_startwatch.moc"
