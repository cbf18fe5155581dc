#include "desktopinstall.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The Debian package as CPack builds it from this build: what it holds, what it depends
// on and the maintainer scripts that register the link handler.
class TestDesktopDeb : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_out;
    QString m_deb;
    QString m_contents;

    QString field(const QString& name)
    {
        QString out;
        runTool(QStringLiteral("dpkg-deb"), {"-f", m_deb, name}, &out);
        return out.simplified();
    }

private slots:
    void initTestCase()
    {
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "objdump"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
        }
        QVERIFY(m_out.isValid());
        QString out;
        const int rc = runTool(qEnvironmentVariable("ZQ_CPACK"),
                               {"--config", qEnvironmentVariable("ZQ_BUILD_DIR") + "/CPackConfig.cmake", "-G", "DEB",
                                "-B", m_out.path()},
                               &out, 150000);
        QVERIFY2(rc == 0, qPrintable(out));
        const QStringList debs = QDir(m_out.path()).entryList({"zqmeeting_*_amd64.deb"});
        QCOMPARE(debs.size(), 1);
        m_deb = m_out.filePath(debs.first());
        QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"--contents", m_deb}, &m_contents), 0);
    }

    void packageListsTheFiles_data()
    {
        QTest::addColumn<QString>("entry");
        for (const char* f :
             {"./opt/zqmeeting/zqmeeting", "./opt/zqmeeting/libzqmeetingsdk.so", "./opt/zqmeeting/libzqmeetingmedia.so",
              "./opt/zqmeeting/config.ini",
              "./opt/zqmeeting/areaCode.dat", "./opt/zqmeeting/translations/qtbase_zh_CN.qm",
              "./opt/zqmeeting/软件许可及服务协议.pdf", "./opt/zqmeeting/隐私政策.pdf", "./opt/zqmeeting/icon/logo.ico",
              "./usr/bin/zqmeeting -> ../../opt/zqmeeting/zqmeeting",
              "./usr/share/applications/cn.zqmeeting.ZQMeeting.desktop",
              "./usr/share/metainfo/cn.zqmeeting.ZQMeeting.metainfo.xml",
              "./usr/share/icons/hicolor/48x48/apps/zqmeeting.png",
              "./usr/share/icons/hicolor/scalable/apps/zqmeeting.svg"})
            QTest::newRow(f) << QString::fromUtf8(f);
    }
    void packageListsTheFiles()
    {
        QFETCH(QString, entry);
        QVERIFY2(m_contents.contains(QLatin1Char(' ') + entry + QLatin1Char('\n')), qPrintable(m_contents));
    }

    void controlFields()
    {
        QCOMPARE(field(QStringLiteral("Package")), QStringLiteral("zqmeeting"));
        QCOMPARE(field(QStringLiteral("Architecture")), QStringLiteral("amd64"));
        const QString depends = field(QStringLiteral("Depends"));
        QVERIFY2(depends.contains(QStringLiteral("fonts-wqy-microhei | fonts-noto-cjk")), qPrintable(depends));
        QVERIFY2(depends.contains(QStringLiteral("xdg-utils")), qPrintable(depends));
        QString info;
        QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"--info", m_deb}, &info), 0);
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("\\d+ bytes,\\s+\\d+ lines\\s+\\*\\s+postinst"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("\\d+ bytes,\\s+\\d+ lines\\s+\\*\\s+postrm"))));
    }

    // Every shared library the packed programs load is provided by a package named in
    // Depends (except our own meeting-engine library, which the package carries).
    void dependsCoversEveryLibrary()
    {
        QTemporaryDir tree;
        QCOMPARE(runTool(QStringLiteral("dpkg-deb"), {"-x", m_deb, tree.path()}), 0);
        QSet<QString> depends;
        for (const QString& alternatives : field(QStringLiteral("Depends")).split(QLatin1Char(',')))
            for (const QString& dep : alternatives.split(QLatin1Char('|')))
                depends << dep.trimmed().section(QLatin1Char(' '), 0, 0);

        QStringList missing;
        for (const char* elf : {"zqmeeting", "zqmeeting-platform", "libzqmeetingsdk.so", "libzqmeetingmedia.so"}) {
            QString dump;
            QCOMPARE(runTool(QStringLiteral("objdump"), {"-p", tree.filePath(QStringLiteral("opt/zqmeeting/")) + elf}, &dump),
                     0);
            // Found beside each other wherever the folder is.
            QVERIFY2(dump.contains(QRegularExpression(QStringLiteral("RUNPATH\\s+\\$ORIGIN\\n"))), elf);
            const auto needed = QRegularExpression(QStringLiteral("NEEDED\\s+(\\S+)")).globalMatch(dump);
            for (auto it = needed; it.hasNext();) {
                const QString lib = it.next().captured(1);
                if (lib == QLatin1String("libzqmeetingsdk.so"))
                    continue;
                QString owners;
                runTool(QStringLiteral("dpkg"), {"-S", "*/" + lib}, &owners);
                bool covered = false;
                for (const QString& line : owners.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    for (const QString& pkg : line.section(QLatin1String(": "), 0, 0).split(QStringLiteral(", ")))
                        covered = covered || depends.contains(pkg.section(QLatin1Char(':'), 0, 0).trimmed());
                }
                if (!covered)
                    missing << QStringLiteral("%1 (%2: %3)").arg(lib, QLatin1String(elf), owners.trimmed());
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestDesktopDeb)
#include "tst_e2e_desktopdeb.moc"
