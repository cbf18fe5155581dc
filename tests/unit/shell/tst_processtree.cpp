/*
 * Checks how a process tree is listed and ended, first against an invented process table and then
 * against real processes. FakeTree replaces the system layer through ProcessTree::setInstance(),
 * so childProcessIds() and killProcessTree() work on its map while the test reads back which pids
 * were ended and in what order. The last two tests install no fake and go to the real layer, where
 * hasEnded() looks at the outcome from outside. cleanup() has to uninstall the fake between tests.
 */
#include "processtree.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A process table the test makes up; terminate() only records.
class FakeTree : public ProcessTree {
public:
    QMap<qint64, QList<qint64>> children;
    QList<qint64> terminated;
    QList<int> exitCodes;
    bool snapshotFails = false;
    qint64 self = 100;

    QList<qint64> childrenOf(qint64 pid, bool* ok) override
    {
        *ok = !snapshotFails;
        // value() returns an empty list for a pid that is not in the map, so a leaf process needs
        // no entry.
        return snapshotFails ? QList<qint64>() : children.value(pid);
    }
    bool terminate(qint64 pid, int exitCode) override
    {
        terminated.append(pid);
        exitCodes.append(exitCode);
        return true;
    }
    qint64 currentProcessId() override { return self; }
};

// Gone, or a zombie waiting for whoever inherited it: either way it runs no more.
bool hasEnded(qint64 pid)
{
    // Signal 0 delivers nothing; the call merely reports whether the pid can be signalled.
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return true;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray stat = f.readAll();
    // The process name stands in parentheses and may itself contain ')', so the last one counts.
    // In "12 (sh) Z 1" it is at index 6, and the state letter at 8.
    const int close = stat.lastIndexOf(')');
    return close > 0 && stat.mid(close + 2, 1) == "Z";
}

} // namespace

class TestProcessTree : public QObject {
    Q_OBJECT
private slots:
    // The fakes live on the stack of the test functions, so the installed pointer would dangle in
    // the next test.
    void cleanup() { ProcessTree::setInstance(nullptr); }

    void killOrder_data()
    {
        QTest::addColumn<QString>("tree"); // "parent:child,child;..."
        QTest::addColumn<qint64>("root");
        QTest::addColumn<QList<qint64>>("order");
        QTest::newRow("lone process") << "" << qint64(7) << QList<qint64>{7};
        QTest::newRow("children before parent") << "1:2,3" << qint64(1) << QList<qint64>{2, 3, 1};
        // Traced from 1: down through 2 and 4 to 7, back up to 4, then 5 and 2, then 6 and 3, and
        // 1 last.
        QTest::newRow("grandchildren first, depth first")
            << "1:2,3;2:4,5;3:6;4:7" << qint64(1) << QList<qint64>{7, 4, 5, 2, 6, 3, 1};
        QTest::newRow("own process is -1") << "100:101;101:102" << qint64(-1) << QList<qint64>{102, 101, 100};
        // Here 2 is listed twice and names 1 as its child, so a walk without a memory of visited
        // pids would not end.
        QTest::newRow("list that shows a pid twice ends once")
            << "1:2,2;2:1" << qint64(1) << QList<qint64>{2, 1};
    }
    void killOrder()
    {
        QFETCH(QString, tree);
        QFETCH(qint64, root);
        QFETCH(QList<qint64>, order);
        FakeTree fake;
        for (const QString& entry : tree.split(';', Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(':');
            for (const QString& c : parts.at(1).split(','))
                fake.children[parts.at(0).toLongLong()].append(c.toLongLong());
        }
        ProcessTree::setInstance(&fake);
        QVERIFY(killProcessTree(root));
        QCOMPARE(fake.terminated, order);
        for (int code : fake.exitCodes)
            QCOMPARE(code, 0);
    }

    void failedSnapshotIsLoggedAndEmpty()
    {
        FakeTree fake;
        fake.children[1] = {2};
        fake.snapshotFails = true;
        ProcessTree::setInstance(&fake);
        // One call covers one message, so the second listing below needs its own.
        QTest::ignoreMessage(QtDebugMsg, "进程快照失败");
        QVERIFY(childProcessIds(1).isEmpty());
        // The process itself still ends when its children cannot be listed.
        QTest::ignoreMessage(QtDebugMsg, "进程快照失败");
        QVERIFY(killProcessTree(1));
        QCOMPARE(fake.terminated, QList<qint64>{1});
    }

    // The real layer against real processes: a shell with two children of its own.
    void realTreeIsListedAndEnded()
    {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("sleep 60 & sleep 60 & echo started; wait")});
        QVERIFY(shell.waitForStarted());
        // The shell echoes after launching both sleeps, so output means that the children have
        // been started.
        QVERIFY(shell.waitForReadyRead(10000));
        const qint64 shellPid = shell.processId();

        QList<qint64> kids;
        QTRY_COMPARE_WITH_TIMEOUT((kids = childProcessIds(shellPid)).size(), 2, 5000);
        QVERIFY(childProcessIds(::getpid()).contains(shellPid));
        for (qint64 k : kids)
            QVERIFY(childProcessIds(k).isEmpty());

        QVERIFY(killProcessTree(shellPid));
        QVERIFY(shell.waitForFinished(5000));
        for (qint64 k : kids)
            QTRY_VERIFY_WITH_TIMEOUT(hasEnded(k), 5000);
    }

    void unknownProcessHasNoChildren()
    {
        // Far above any pid_max.
        QVERIFY(childProcessIds(Q_INT64_C(9000000000)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProcessTree)
#include "tst_processtree.moc"
