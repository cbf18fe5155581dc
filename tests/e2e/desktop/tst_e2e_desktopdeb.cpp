/*
 * Builds the Debian packages once with CPack and inspects them without installing them. Qt Test
 * calls initTestCase() first; it fills the package paths and content listings that the test
 * functions share, and if it fails or skips, they do not run. field() reads a control field
 * through runTool(), and debOf() turns the package name of a data row into its file. Tests that
 * need more than listings and fields unpack a package into a temporary folder of their own, so the
 * built packages stay unchanged for the next test.
 */
#include "desktopinstall.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The Debian packages as CPack builds them from this build: the client and, apart, the
// platform simulator; what each holds, what it depends on, the client's configuration
// file and the maintainer scripts that register the link handler.
class TestDesktopDeb : public QObject {
    Q_OBJECT
private:
    // Holds the built packages; m_deb and m_platformDeb are paths inside it, so it has to live as
    // long as the test object.
    QTemporaryDir m_out;
    QString m_deb;
    QString m_platformDeb;
    QString m_contents;
    QString m_platformContents;

    // With no deb given, the client's package is read. simplified() drops the final newline and
    // folds wrapped lines into single spaces, so callers can compare or search the value as one
    // line.
    QString field(const QString& name, const QString& deb = QString())
    {
        QString out;
        runTool(QStringLiteral("dpkg-deb"), {"-f", deb.isEmpty() ? m_deb : deb, name}, &out);
        return out.simplified();
    }
    // Any name other than zqmeeting selects the simulator's package.
    QString debOf(const QString& package) const
    {
        return package == QLatin1String("zqmeeting") ? m_deb : m_platformDeb;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole test, so a machine without the packaging tools
        // reports no failures.
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "objdump"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
        }
        QVERIFY(m_out.isValid());
        QString out;
        // -B sends the packages to the temporary folder, so the searches below find only what this
        // run built. Packing gets 150 seconds in place of runTool()'s default of 60.
        const int rc = runTool(qEnvironmentVariable("ZQ_CPACK"),
                               {"--config", qEnvironmentVariable("ZQ_BUILD_DIR") + "/CPackConfig.cmake", "-G",
                                "DEB", "-B", m_out.path()},
                               &out, 150000);
        QVERIFY2(rc == 0, qPrintable(out));
        // The underscore right after the name keeps the two patterns apart: zqmeeting_*_amd64.deb
        // does not match a file that starts with zqmeeting-platform_. Exactly one match is
        // required, so first() cannot pick among several.
        const QStringList debs = QDir(m_out.path()).entryList({"zqmeeting_*_amd64.deb"});
        QCOMPARE(debs.size(), 1);
        m_deb = m_out.filePath(debs.first());
        const QStringList platformDebs = QDir(m_out.path()).entryList({"zqmeeting-platform_*_amd64.deb"});
        QCOMPARE(platformDebs.size(), 1);
        m_platformDeb = m_out.filePath(platformDebs.first());
        QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"--contents", m_deb}, &m_contents), 0);
        QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"--contents", m_platformDeb}, &m_platformContents), 0);
    }

    void packageListsTheFiles_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("entry");
        // Entries are written as dpkg-deb --contents prints them: paths start with ./ and a
        // symbolic link shows its target after an arrow, so the /usr/bin/zqmeeting row checks the
        // link and where it points.
        for (const char* f :
             {"./opt/zqmeeting/zqmeeting", "./opt/zqmeeting/libzqmeetingsdk.so",
              "./opt/zqmeeting/libzqmeetingmedia.so", "./etc/zqmeeting/config.ini",
              "./opt/zqmeeting/areaCode.dat", "./opt/zqmeeting/translations/qtbase_zh_CN.qm",
              "./opt/zqmeeting/软件许可及服务协议.pdf", "./opt/zqmeeting/隐私政策.pdf",
              "./opt/zqmeeting/icon/logo.ico", "./usr/bin/zqmeeting -> /opt/zqmeeting/zqmeeting",
              "./usr/share/applications/cn.zqmeeting.ZQMeeting.desktop",
              "./usr/share/metainfo/cn.zqmeeting.ZQMeeting.metainfo.xml",
              "./usr/share/icons/hicolor/48x48/apps/zqmeeting.png",
              "./usr/share/icons/hicolor/scalable/apps/zqmeeting.svg", "./usr/share/man/man1/zqmeeting.1.gz",
              "./usr/share/doc/zqmeeting/copyright", "./usr/share/doc/zqmeeting/changelog.Debian.gz",
              "./usr/share/lintian/overrides/zqmeeting"})
            QTest::newRow(f) << "zqmeeting" << QString::fromUtf8(f);
        for (const char* f :
             {"./usr/bin/zqmeeting-platform", "./usr/lib/zqmeeting-platform/media-server",
              "./usr/share/man/man1/zqmeeting-platform.1.gz", "./usr/share/doc/zqmeeting-platform/copyright",
              "./usr/share/doc/zqmeeting-platform/changelog.Debian.gz",
              "./usr/share/lintian/overrides/zqmeeting-platform"})
            QTest::newRow(f) << "zqmeeting-platform" << QString::fromUtf8(f);
    }
    void packageListsTheFiles()
    {
        QFETCH(QString, package);
        QFETCH(QString, entry);
        const QString& contents = package == QLatin1String("zqmeeting") ? m_contents : m_platformContents;
        // The space before and the line break after pin down the whole entry. Without the line
        // break, ./opt/zqmeeting/zqmeeting would also be found at the start of a longer file name.
        QVERIFY2(contents.contains(QLatin1Char(' ') + entry + QLatin1Char('\n')), qPrintable(contents));
    }

    // Installing the client installs no server: neither the simulator nor the media
    // server script, nor a dependency that would bring them; and the simulator's package
    // leaves the client's folder alone.
    void clientCarriesNoServer()
    {
        // The line breaks limit the first two to entries that end in that name, that is, to the
        // programs themselves.
        for (const char* server : {"zqmeeting-platform\n", "media-server\n", "/zqmeeting-platform.1.gz"})
            QVERIFY2(!m_contents.contains(QLatin1String(server)), server);
        // apt installs what these three fields name by default. Suggests is not followed by
        // default, so the simulator may be named there, and the check below wants it to be.
        for (const char* strong : {"Depends", "Pre-Depends", "Recommends"}) {
            const QString value = field(QString::fromLatin1(strong));
            QVERIFY2(!value.contains(QStringLiteral("zqmeeting-platform")) &&
                         !value.contains(QStringLiteral("janus")),
                     qPrintable(value));
        }
        QVERIFY(field(QStringLiteral("Suggests")).contains(QStringLiteral("zqmeeting-platform")));
        QVERIFY2(!m_platformContents.contains(QStringLiteral("./opt/")), qPrintable(m_platformContents));
        QVERIFY2(!m_platformContents.contains(QStringLiteral("./etc/")), qPrintable(m_platformContents));
    }

    // config.ini is the client's configuration file: dpkg keeps an administrator's edits
    // across upgrades. Nothing else is.
    void configurationIsAConffile()
    {
        QTemporaryDir control;
        QVERIFY(control.isValid());
        // --control extracts the package's control files, among them conffiles, which lists one
        // path per line.
        QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"--control", m_deb, control.path()}), 0);
        QFile conffiles(control.filePath(QStringLiteral("conffiles")));
        QVERIFY(conffiles.open(QIODevice::ReadOnly));
        // The whole file is compared, so a second configuration file fails the test just as a lost
        // entry does.
        QCOMPARE(QString::fromUtf8(conffiles.readAll()), QStringLiteral("/etc/zqmeeting/config.ini\n"));
    }

    void controlFields()
    {
        QCOMPARE(field(QStringLiteral("Package")), QStringLiteral("zqmeeting"));
        QCOMPARE(field(QStringLiteral("Architecture")), QStringLiteral("amd64"));
        QCOMPARE(field(QStringLiteral("Package"), m_platformDeb), QStringLiteral("zqmeeting-platform"));
        QCOMPARE(field(QStringLiteral("Architecture"), m_platformDeb), QStringLiteral("amd64"));
        // The media server script runs Janus and picks its ports with Python.
        const QString platformDepends = field(QStringLiteral("Depends"), m_platformDeb);
        QVERIFY2(platformDepends.contains(QStringLiteral("janus")) &&
                     platformDepends.contains(QStringLiteral("python3")),
                 qPrintable(platformDepends));
        const QString depends = field(QStringLiteral("Depends"));
        // The bar means that either font package satisfies the dependency.
        QVERIFY2(depends.contains(QStringLiteral("fonts-wqy-microhei | fonts-noto-cjk")),
                 qPrintable(depends));
        QVERIFY2(depends.contains(QStringLiteral("xdg-utils")), qPrintable(depends));
        QString info;
        QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"--info", m_deb}, &info), 0);
        // dpkg-deb --info prints the size and line count of each control file, then a star if it
        // is executable, then its name, for example "512 bytes, 20 lines * postinst". Requiring
        // the star therefore also checks that the script can be run.
        QVERIFY(info.contains(
            QRegularExpression(QStringLiteral("\\d+ bytes,\\s+\\d+ lines\\s+\\*\\s+postinst"))));
        QVERIFY(
            info.contains(QRegularExpression(QStringLiteral("\\d+ bytes,\\s+\\d+ lines\\s+\\*\\s+postrm"))));
    }

    // lintian, Debian's own check of a package, finds neither an error nor a warning;
    // what it would say and is overridden carries its reason (a comment above the line).
    // The same package without its overrides shows that lintian really looks: the /opt
    // folder is then an error again.
    void lintianFindsNothing_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("withOverrides");
        QTest::addColumn<QString>("expectedTag");
        QTest::newRow("zqmeeting") << "zqmeeting" << true << QString();
        QTest::newRow("zqmeeting-platform") << "zqmeeting-platform" << true << QString();
        QTest::newRow("zqmeeting without its overrides")
            << "zqmeeting" << false << "E: zqmeeting: dir-or-file-in-opt";
    }
    void lintianFindsNothing()
    {
        QFETCH(QString, package);
        QFETCH(bool, withOverrides);
        QFETCH(QString, expectedTag);
        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
            QSKIP("lintian is not installed (scripts/setup installs it)");
        QString deb = debOf(package);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString tree = work.filePath(QStringLiteral("tree"));
        // -R unpacks the files together with the control folder, so the tree can be packed again
        // below.
        QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"-R", deb, tree}), 0);
        const QString overrides = tree + QStringLiteral("/usr/share/lintian/overrides/") + package;
        if (withOverrides) {
            QFile file(overrides);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Stays true from a comment line through the overrides right below it, until a blank
            // line ends the block. One comment followed by two overrides covers both; an override
            // after the next blank line needs a comment of its own.
            bool reasoned = false;
            int count = 0;
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1Char('#'))) {
                    reasoned = true;
                } else if (line.trimmed().isEmpty()) {
                    reasoned = false;
                } else {
                    QVERIFY2(reasoned, qPrintable(QStringLiteral("override without a reason: ") + line));
                    QVERIFY2(line.startsWith(package + QStringLiteral(": ")), qPrintable(line));
                    ++count;
                }
            }
            // A file with nothing but comments would pass the loop without a single check.
            QVERIFY(count > 0);
        } else {
            // Only the copy in the temporary tree loses its overrides. The unpacked files may
            // belong to the user running the test, so --root-owner-group records root as their
            // owner; otherwise lintian could complain about ownership too.
            QVERIFY(QFile::remove(overrides));
            deb = work.filePath(package + QStringLiteral("_without_overrides.deb"));
            QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"--root-owner-group", "-b", tree, deb}), 0);
        }

        // Started directly and not through runTool(), which merges the two channels: the tags are
        // read from standard output alone, and standard error only adds to the failure message.
        QProcess lintian;
        // --fail-on makes errors and warnings end in a nonzero exit code, which both branches
        // below check beside the printed tags.
        lintian.start(QStringLiteral("lintian"),
                      {"--fail-on", "error,warning", "--no-tag-display-limit", deb});
        QVERIFY(lintian.waitForFinished(150000));
        const QString out = QString::fromUtf8(lintian.readAllStandardOutput());
        const QString err = QString::fromUtf8(lintian.readAllStandardError());
        QStringList complaints;
        // lintian starts each tag line with a letter for its severity. Errors and warnings count
        // here; lines with other letters, such as notes, are passed over.
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
                complaints << line;
        }
        if (expectedTag.isEmpty()) {
            QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));
            QVERIFY2(lintian.exitStatus() == QProcess::NormalExit && lintian.exitCode() == 0,
                     qPrintable(out + err));
        } else {
            // A substring match is enough, as lintian prints details such as the path after the
            // tag. The exit code has to agree with the printed tag.
            QVERIFY2(complaints.filter(expectedTag).size() > 0, qPrintable(out + err));
            QVERIFY(lintian.exitCode() != 0);
        }
    }

    // Every shared library the packed programs load is provided by a package named in
    // their package's Depends (except our own meeting-engine library, which the client's
    // package carries).
    void dependsCoversEveryLibrary_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("elf");
        QTest::addColumn<bool>("besideItsLibraries");
        for (const char* elf : {"opt/zqmeeting/zqmeeting", "opt/zqmeeting/libzqmeetingsdk.so",
                                "opt/zqmeeting/libzqmeetingmedia.so"})
            QTest::newRow(elf) << "zqmeeting" << elf << true;
        QTest::newRow("usr/bin/zqmeeting-platform") << "zqmeeting-platform"
                                                    << "usr/bin/zqmeeting-platform" << false;
    }
    void dependsCoversEveryLibrary()
    {
        QFETCH(QString, package);
        QFETCH(QString, elf);
        QFETCH(bool, besideItsLibraries);
        QTemporaryDir tree;
        QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"-x", debOf(package), tree.path()}), 0);
        QSet<QString> depends;
        // Reduces the field to bare package names: "libc6 (>= 2.34), a | b" gives libc6, a and b.
        // Commas separate dependencies, bars separate alternatives, and the cut at the first space
        // drops the version. Each alternative counts as named.
        for (const QString& alternatives :
             field(QStringLiteral("Depends"), debOf(package)).split(QLatin1Char(',')))
            for (const QString& dep : alternatives.split(QLatin1Char('|')))
                depends << dep.trimmed().section(QLatin1Char(' '), 0, 0);

        QStringList missing;
        QString dump;
        // objdump -p prints the dynamic section, which holds both the search path and the NEEDED
        // entries examined below.
        QCOMPARE(runTool(QStringLiteral("objdump"), {"-p", tree.filePath(elf)}, &dump), 0);
        // The client's files find each other wherever the folder is; the simulator in
        // /usr/bin has no search path of its own.
        if (besideItsLibraries)
            QVERIFY2(dump.contains(QRegularExpression(QStringLiteral("RUNPATH\\s+\\$ORIGIN\\n"))),
                     qPrintable(elf));
        else
            QVERIFY2(!dump.contains(QRegularExpression(QStringLiteral("R(UN)?PATH"))), qPrintable(elf));
        // NEEDED entries are the libraries this file links to itself; those that its libraries
        // load in turn are not listed.
        const auto needed = QRegularExpression(QStringLiteral("NEEDED\\s+(\\S+)")).globalMatch(dump);
        // next() advances the iterator, so the loop walks a copy of the const one.
        for (auto it = needed; it.hasNext();) {
            const QString lib = it.next().captured(1);
            if (lib == QLatin1String("libzqmeetingsdk.so") && besideItsLibraries)
                continue;
            QString owners;
            // The pattern finds the library in whatever folder it is installed. When no package
            // owns it, dpkg's message lands in owners, matches no dependency and ends up in the
            // failure text.
            runTool(QStringLiteral("dpkg"), {"-S", "*/" + lib}, &owners);
            bool covered = false;
            // A line such as "libc6:amd64: /usr/lib/x86_64-linux-gnu/libc.so.6" is cut at the
            // first ": " to libc6:amd64 and then at the colon to libc6, which is looked up in
            // depends. Several owners of one path stand before it, separated by commas; one that
            // is named in Depends is enough.
            for (const QString& line : owners.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                for (const QString& pkg : line.section(QLatin1String(": "), 0, 0).split(QStringLiteral(", ")))
                    covered = covered || depends.contains(pkg.section(QLatin1Char(':'), 0, 0).trimmed());
            }
            // Gaps are collected and reported together after the loop, so one run shows them all.
            if (!covered)
                missing << QStringLiteral("%1 (%2: %3)").arg(lib, elf, owners.trimmed());
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

// The tests run tools and read files, so an application without a GUI is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestDesktopDeb)
#include "tst_e2e_desktopdeb.moc"
