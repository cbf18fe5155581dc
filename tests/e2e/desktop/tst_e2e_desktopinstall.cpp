#include "desktopinstall.h"
#include "platformprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

// `cmake --install` as a packager or an administrator runs it: everything the client needs
// lies in its own folder, the desktop files where desktops look for them, and the
// installed program starts from there, through the launcher in the PATH, wherever the
// folder was put.
class TestDesktopInstall : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DesktopInstall> m_install;

    // The installed program's surroundings: a home of the test's own, no display, the
    // meeting engine headless.
    static QProcessEnvironment programEnvironment(const QTemporaryDir& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZQ_SDK_ENGINE_HEADLESS"), QStringLiteral("1"));
        return env;
    }

private slots:
    void initTestCase()
    {
        m_install = std::make_unique<DesktopInstall>();
        QVERIFY2(m_install->install(), qPrintable(m_install->error()));
    }

    void installationHoldsEverything_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* f : {"/opt/zqmeeting/zqmeeting",
                              "/opt/zqmeeting/libzqmeetingsdk.so",
                              "/opt/zqmeeting/libzqmeetingmedia.so",
                              "/etc/zqmeeting/config.ini",
                              "/opt/zqmeeting/areaCode.dat",
                              "/opt/zqmeeting/translations/qt_zh_CN.qm",
                              "/opt/zqmeeting/translations/qtbase_zh_CN.qm",
                              "/opt/zqmeeting/软件许可及服务协议.pdf",
                              "/opt/zqmeeting/隐私政策.pdf",
                              "/opt/zqmeeting/icon/logo.ico",
                              "/usr/bin/zqmeeting-platform",
                              "/usr/lib/zqmeeting-platform/media-server",
                              "/usr/share/applications/cn.zqmeeting.ZQMeeting.desktop",
                              "/usr/share/metainfo/cn.zqmeeting.ZQMeeting.metainfo.xml",
                              "/usr/share/icons/hicolor/scalable/apps/zqmeeting.svg",
                              "/usr/share/man/man1/zqmeeting.1.gz",
                              "/usr/share/man/man1/zqmeeting-platform.1.gz",
                              "/usr/share/doc/zqmeeting/copyright",
                              "/usr/share/doc/zqmeeting/changelog.Debian.gz",
                              "/usr/share/doc/zqmeeting-platform/copyright",
                              "/usr/share/doc/zqmeeting-platform/changelog.Debian.gz",
                              "/usr/share/lintian/overrides/zqmeeting",
                              "/usr/share/lintian/overrides/zqmeeting-platform"})
            QTest::newRow(f) << QString::fromUtf8(f);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
                << QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/zqmeeting.png").arg(size);
    }
    void installationHoldsEverything()
    {
        QFETCH(QString, file);
        const QFileInfo info(m_install->path(file));
        QVERIFY2(info.isFile(), qPrintable(file));
        QVERIFY(info.size() > 0);
        if (file.endsWith(QLatin1String(".png"))) {
            const int size = file.section(QLatin1Char('/'), 5, 5).section(QLatin1Char('x'), 0, 0).toInt();
            QFile png(info.filePath());
            QVERIFY(png.open(QIODevice::ReadOnly));
            const QByteArray head = png.read(24);
            QVERIFY(head.startsWith("\x89PNG"));
            // IHDR width and height, big-endian.
            const auto be32 = [&](int at) {
                return (uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8) |
                       uchar(head[at + 3]);
            };
            QCOMPARE(be32(16), size);
            QCOMPARE(be32(20), size);
        }
    }

    // The launcher is an absolute link to where the program lies once the tree is at /
    // (Debian's rule for links between top-level folders), whatever the prefix; the
    // simulator needs no folder of its own and is a program in the PATH.
    void launchersPointIntoTheClientsFolder_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("default folder") << "/opt/zqmeeting";
        QTest::newRow("another folder") << "/srv/apps/澄屿 meeting";
    }
    void launchersPointIntoTheClientsFolder()
    {
        QFETCH(QString, prefix);
        DesktopInstall install(prefix);
        QVERIFY2(install.install(), qPrintable(install.error()));
        const QFileInfo link(install.path("/usr/bin/zqmeeting"));
        QVERIFY(link.isSymLink());
        char target[4096];
        const ssize_t n =
            ::readlink(QFile::encodeName(link.filePath()).constData(), target, sizeof target - 1);
        QVERIFY(n > 0);
        QCOMPARE(QFile::decodeName(QByteArray(target, int(n))), prefix + QStringLiteral("/zqmeeting"));
        QVERIFY(QFileInfo(install.path(prefix + QStringLiteral("/zqmeeting"))).isExecutable());

        const QFileInfo platform(install.path("/usr/bin/zqmeeting-platform"));
        QVERIFY(!platform.isSymLink());
        QVERIFY(platform.isExecutable());
        QVERIFY(!QFileInfo::exists(install.appDir() + QStringLiteral("/zqmeeting-platform")));
    }

    // The installation's configuration is the build's config.ini, in /etc, not beside the
    // program (where a config.ini would come first).
    void configurationLiesInEtc()
    {
        QFile installed(m_install->path(QStringLiteral("/etc/zqmeeting/config.ini")));
        QFile built(qEnvironmentVariable("ZQ_BUILD_DIR") + QStringLiteral("/bin/config.ini"));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QVERIFY(built.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), built.readAll());
        QVERIFY(!QFileInfo::exists(m_install->appDir() + QStringLiteral("/config.ini")));
    }

    // Both manual pages are gzipped roff that man reads without a warning and that
    // describe --help and --version.
    void manualPagesRead_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("client") << "zqmeeting";
        QTest::newRow("platform simulator") << "zqmeeting-platform";
    }
    void manualPagesRead()
    {
        QFETCH(QString, page);
        if (QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty())
            QSKIP("man is not installed");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        QProcess man;
        man.setProcessEnvironment(env);
        man.start(QStringLiteral("man"),
                  {"--warnings", "-l", m_install->path("/usr/share/man/man1/" + page + ".1.gz")});
        QVERIFY(man.waitForFinished(30000));
        const QString text = QString::fromUtf8(man.readAllStandardOutput());
        const QString warnings = QString::fromUtf8(man.readAllStandardError());
        QCOMPARE(man.exitCode(), 0);
        QVERIFY2(warnings.trimmed().isEmpty(), qPrintable(warnings));
        QVERIFY2(text.contains(QStringLiteral("--version")) && text.contains(QStringLiteral("--help")),
                 qPrintable(text));
        QVERIFY2(text.contains(page + QStringLiteral(" - ")), qPrintable(text));
    }

    void desktopFilesValidate()
    {
        QString out;
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QSKIP("desktop-file-utils is not installed");
        QCOMPARE(runTool(QStringLiteral("desktop-file-validate"), {m_install->desktopFile()}, &out), 0);
        QVERIFY2(out.trimmed().isEmpty(), qPrintable(out));

        QFile entry(m_install->desktopFile());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        // One link, handed to the program as its one argument.
        QVERIFY(lines.contains(QStringLiteral("Exec=zqmeeting %u")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=x-scheme-handler/zqmeet;")));
        QVERIFY(lines.contains(QStringLiteral("Icon=zqmeeting")));

        if (QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty())
            QSKIP("appstream is not installed");
        const int rc = runTool(QStringLiteral("appstreamcli"),
                               {"validate", "--no-net",
                                m_install->path("/usr/share/metainfo/cn.zqmeeting.ZQMeeting.metainfo.xml")},
                               &out);
        QVERIFY2(rc == 0, qPrintable(out));
    }

    // Started through the launcher from somewhere else, without a display and without a
    // platform to talk to: it reads the config.ini beside its real self (the version it
    // logs comes from there) and ends in order on SIGTERM. (Its meeting library is loaded
    // later, when start-up has reached the platform: see installedProgramLoadsItsOwnSdk.)
    void installedProgramStarts_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("default folder") << "/opt/zqmeeting";
        QTest::newRow("another folder") << "/srv/apps/澄屿 meeting";
    }
    void installedProgramStarts()
    {
        QFETCH(QString, prefix);
        DesktopInstall install(prefix);
        QVERIFY2(install.install(), qPrintable(install.error()));
        QVERIFY(install.writeConfig(QStringLiteral("[VERSION]\nNAME=澄屿云会议\nNO=9.8.7\n")));

        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = programEnvironment(home);
        env.insert(QStringLiteral("PATH"), install.launcherDir() + ":" + env.value(QStringLiteral("PATH")));

        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QDir::rootPath());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A launcher in the PATH, as a desktop or a terminal starts it.
        program.start(QStandardPaths::findExecutable(QStringLiteral("zqmeeting"), {install.launcherDir()}),
                      QStringList());
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        const QString dataHome = home.filePath(QStringLiteral("data"));
        QTRY_VERIFY_WITH_TIMEOUT(clientLog(dataHome).contains(QStringLiteral("澄屿云会议v9.8.7")), 30000);
        QCOMPARE(program.state(), QProcess::Running);

        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(clientLog(dataHome).contains(QStringLiteral("收到结束信号 15")));
        // Nothing was written into the installation.
        const QStringList files = QDir(install.appDir()).entryList(QDir::Files);
        QVERIFY(QSet<QString>(files.begin(), files.end()) ==
                (QSet<QString>{"zqmeeting", "libzqmeetingsdk.so", "libzqmeetingmedia.so", "config.ini",
                               "areaCode.dat", "软件许可及服务协议.pdf", "隐私政策.pdf"}));
    }

    // The meeting SDK's library is loaded when the program first needs it (after the
    // start-up checks), and from the program's own folder: started through the launcher
    // from a folder that holds another library of the same name, it still loads its own.
    void installedProgramLoadsItsOwnSdk()
    {
        PlatformProcess platform;
        QVERIFY2(platform.start(), qPrintable(platform.error()));
        const QString base = platform.baseUrl();
        DesktopInstall install;
        QVERIFY2(install.install(), qPrintable(install.error()));
        QVERIFY(install.writeConfig(QStringLiteral("[VERSION]\nNAME=澄屿云会议\nNO=1.0.0\n[CONFIG]\n"
                                                   "SERVICE_URL=%1\nCLOUD_URL=%1capital-cloud-api/\n"
                                                   "IDM_URL=%1capital-idm/\n")
                                        .arg(base)));
        QTemporaryDir workDir;
        QVERIFY(workDir.isValid());
        const QString stranger = workDir.filePath(QStringLiteral("libzqmeetingsdk.so"));
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("ZQ_TEST_BIN_DIR")).filePath("libzqmeetingmedia.so"),
                            stranger));

        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = programEnvironment(home);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(workDir.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(install.launcher(), QStringList());
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        const QString dataHome = home.filePath(QStringLiteral("data"));
        QTRY_VERIFY_WITH_TIMEOUT(clientLog(dataHome).contains(QStringLiteral("SDK Version ==")), 30000);

        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString mapped = QString::fromLocal8Bit(maps.readAll());
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QVERIFY2(mapped.contains(QDir(install.appDir()).filePath(QStringLiteral("libzqmeetingsdk.so"))),
                 qPrintable(clientLog(dataHome)));
        QVERIFY(!mapped.contains(stranger));
        QVERIFY(!clientLog(dataHome).contains(QStringLiteral("会议组件无法加载")));
        QVERIFY(!clientLog(dataHome).contains(QStringLiteral("SDK Version == \"\"")));
    }
};

QTEST_GUILESS_MAIN(TestDesktopInstall)
#include "tst_e2e_desktopinstall.moc"
