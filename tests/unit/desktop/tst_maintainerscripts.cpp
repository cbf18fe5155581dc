/*
 * Runs the packaging shell scripts against a temporary root and checks what they leave on disk and
 * what xdg-mime makes of it. Before each data row init rebuilds the root with the desktop file and
 * a user's data file. The row then writes its starting list, runs its steps in order and compares
 * the final list byte for byte. Both the scripts and xdg-mime are steered to the root through
 * environment variables, so the machine's own configuration stays out of the result.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The package's postinst and postrm, run as dpkg runs them but on a root folder of the
// test's own (DPKG_ROOT): the machine-wide zqmeet: handler is registered, taken back on
// removal without touching what an administrator put in the same list, and the users'
// data stays.
class TestMaintainerScripts : public QObject {
    Q_OBJECT
private:
    // The path stays the same for the whole run while init replaces the contents; the folder is
    // deleted along with this object.
    QTemporaryDir m_root;
    QString m_scripts;

    QString listPath() const { return m_root.filePath(QStringLiteral("etc/xdg/mimeapps.list")); }

    QString readList() const
    {
        QFile f(listPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
    }

    // Returns the script's exit code, -1 if it did not start or finish within 30 seconds, and -2
    // if it crashed. The caller compares with 0, so each of these failures ends the row.
    int run(const QString& script, const QString& action)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DPKG_ROOT"), m_root.path());
        p.setProcessEnvironment(env);
        // Script messages go straight to the test's own output, where they help to explain a
        // failed step.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("/bin/sh"), {m_scripts + QLatin1Char('/') + script, action});
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

    // What xdg-mime answers for the scheme on a machine with this root's folders.
    QString defaultHandler()
    {
        // A new, empty user folder for each call: a handler chosen in the real user's
        // configuration would take precedence over the machine-wide list.
        QTemporaryDir userConfig;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), userConfig.path());
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_root.filePath(QStringLiteral("etc/xdg")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), userConfig.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), m_root.filePath(QStringLiteral("usr/share")));
        // With a desktop named here, xdg-mime may consult that desktop's own tools or lists
        // instead of the plain mimeapps.list.
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdg-mime"), {"query", "default", "x-scheme-handler/zqmeet"});
        p.waitForFinished(30000);
        // Empty when no handler is found, which is what the removal rows expect.
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-utils is not installed");
        // ZQ_SOURCE_DIR has to point at the source tree; if it does not, the check for postinst
        // below stops the run early.
        m_scripts = qEnvironmentVariable("ZQ_SOURCE_DIR") + QStringLiteral("/packaging/debian");
        QVERIFY(QFile::exists(m_scripts + QStringLiteral("/postinst")));
        QVERIFY(m_root.isValid());
    }

    // QTest calls this before each data row, so a row never sees the list or cache that the
    // previous one left.
    void init()
    {
        // This deletes the root folder itself too; the mkpath below creates it again under the
        // same path.
        QDir(m_root.path()).removeRecursively();
        QDir root(m_root.path());
        QVERIFY(root.mkpath(QStringLiteral("usr/share/applications")));
        // What the package puts there before postinst runs.
        QVERIFY(
            QFile::copy(qEnvironmentVariable("ZQ_SOURCE_DIR") + "/packaging/cn.zqmeeting.ZQMeeting.desktop",
                        m_root.filePath("usr/share/applications/cn.zqmeeting.ZQMeeting.desktop")));
        QVERIFY(root.mkpath(QStringLiteral("home/user/.local/share/ZQMeeting")));
        QFile data(m_root.filePath(QStringLiteral("home/user/.local/share/ZQMeeting/User.dat")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("[SOFTINFO]\nSERIALNO=0123456789abcdef0123456789abcdef\n");
    }

    // Each step is a script name and its action, separated by one space. The expected lists are
    // exact: a newly made list starts with a blank line, while an existing section gets the
    // handler line without one.
    void registration_data()
    {
        QTest::addColumn<QString>("before");    // the list before, "" for none
        QTest::addColumn<QStringList>("steps"); // "postinst configure", "postrm remove", ...
        QTest::addColumn<QString>("after");     // the list after, "<none>" for no file
        QTest::addColumn<QString>("handler");   // what xdg-mime answers then
        const QString ours = QStringLiteral("x-scheme-handler/zqmeet=cn.zqmeeting.ZQMeeting.desktop");
        QTest::newRow("fresh machine")
            << "" << QStringList{"postinst configure"} << "\n[Default Applications]\n" + ours + "\n"
            << "cn.zqmeeting.ZQMeeting.desktop";
        QTest::newRow("installed twice: one line")
            << "" << QStringList{"postinst configure", "postinst configure"}
            << "\n[Default Applications]\n" + ours + "\n"
            << "cn.zqmeeting.ZQMeeting.desktop";
        // Only the line for the same scheme is replaced; the text/html line before it has to come
        // through unchanged.
        QTest::newRow("administrator's list kept, stale handler replaced")
            << "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/zqmeet=old.desktop\n"
            << QStringList{"postinst configure"}
            << "[Default Applications]\ntext/html=firefox.desktop\n" + ours + "\n"
            << "cn.zqmeeting.ZQMeeting.desktop";
        QTest::newRow("removed: a list of ours alone goes")
            << "" << QStringList{"postinst configure", "postrm remove"} << "<none>"
            << "";
        QTest::newRow("removed: the administrator's lines stay")
            << "[Default Applications]\ntext/html=firefox.desktop\n"
            << QStringList{"postinst configure", "postrm remove"}
            << "[Default Applications]\ntext/html=firefox.desktop\n"
            << "";
        // During an upgrade postrm also runs, but it must leave the handler alone, and the second
        // configure must not add another line.
        QTest::newRow("upgrade keeps the handler")
            << "" << QStringList{"postinst configure", "postrm upgrade", "postinst configure"}
            << "\n[Default Applications]\n" + ours + "\n"
            << "cn.zqmeeting.ZQMeeting.desktop";
        // By the time purge runs the list is already gone, and the script still has to exit with
        // 0.
        QTest::newRow("purge after remove")
            << "" << QStringList{"postinst configure", "postrm remove", "postrm purge"} << "<none>"
            << "";
    }
    void registration()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, steps);
        QFETCH(QString, after);
        QFETCH(QString, handler);
        // Without a starting list not even etc/xdg exists, so postinst has to cope with the
        // missing folder. The file object closes at the end of this block, which puts the text on
        // disk before the first script reads it.
        if (!before.isEmpty()) {
            QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("etc/xdg")));
            QFile f(listPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before.toUtf8());
        }
        // Only the last step counts: configure, upgrade, configure ends with the package
        // installed.
        const bool removed = steps.last().startsWith(QLatin1String("postrm remove")) ||
                             steps.last().startsWith(QLatin1String("postrm purge"));
        for (const QString& step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            // dpkg removes the package's files before postrm remove runs.
            if (parts[0] == QLatin1String("postrm") && parts[1] != QLatin1String("upgrade"))
                QFile::remove(m_root.filePath("usr/share/applications/cn.zqmeeting.ZQMeeting.desktop"));
            QCOMPARE(run(parts[0], parts[1]), 0);
        }
        QCOMPARE(readList(), after);
        QCOMPARE(defaultHandler(), handler);

        // The desktop database knows the handler while the package is there.
        if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) {
            QFile cache(m_root.filePath(QStringLiteral("usr/share/applications/mimeinfo.cache")));
            // A missing cache counts as not listed, so after a removal it makes no difference
            // whether the file is gone or merely lacks the entry.
            const bool listed =
                cache.open(QIODevice::ReadOnly) &&
                cache.readAll().contains("x-scheme-handler/zqmeet=cn.zqmeeting.ZQMeeting.desktop;");
            QCOMPARE(listed, !removed);
        }
        // Whatever happened, the user's data is untouched.
        QFile data(m_root.filePath(QStringLiteral("home/user/.local/share/ZQMeeting/User.dat")));
        QVERIFY(data.open(QIODevice::ReadOnly));
        QVERIFY(data.readAll().contains("SERIALNO=0123456789abcdef0123456789abcdef"));
    }
};

// Gives the test a QCoreApplication without any GUI, so it runs on a machine with no display.
QTEST_GUILESS_MAIN(TestMaintainerScripts)
#include "tst_maintainerscripts.moc"
