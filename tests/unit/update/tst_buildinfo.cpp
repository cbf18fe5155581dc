// A build that trusts the demo update key (its secret is in the source tree) says so in its
// version; one with the publisher's key does not.
#include "buildinfo.h"
#include "buildsettings.h"
#include "packagemaker.h"

#include <QtTest>

class TestBuildInfo : public QObject {
    Q_OBJECT

private slots:
    void demoKeyIsTheFixturesKey();
    void versionText_data();
    void versionText();
    void thisBuild();
};

void TestBuildInfo::demoKeyIsTheFixturesKey()
{
    // The key the build compares with must be the one whose secret the repository holds.
    QCOMPARE(QStringLiteral(ZQ_DEMO_UPDATE_PUBLIC_KEY),
             PackageMaker::publicKeyHex(PackageMaker::demoSecretKey()));
}

void TestBuildInfo::versionText_data()
{
    const QString otherKey = PackageMaker::publicKeyHex(PackageMaker::newSecretKey());
    const QString demoKey = PackageMaker::publicKeyHex(PackageMaker::demoSecretKey());

    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("demoBuild");
    QTest::addColumn<QString>("expected");
    QTest::newRow("demo key") << demoKey << false << "1.0.0 (demo build)";
    QTest::newRow("demo key in capitals") << demoKey.toUpper() << false << "1.0.0 (demo build)";
    QTest::newRow("demo key in a demo build") << demoKey << true << "1.0.0 (demo build)";
    QTest::newRow("publisher's key") << otherKey << false << "1.0.0";
    QTest::newRow("publisher's key in a demo build") << otherKey << true << "1.0.0 (demo build)";
}

void TestBuildInfo::versionText()
{
    QFETCH(QString, key);
    QFETCH(bool, demoBuild);
    QFETCH(QString, expected);
    QCOMPARE(BuildInfo::versionText(QStringLiteral("1.0.0"), key, demoBuild), expected);
}

void TestBuildInfo::thisBuild()
{
    const bool demoKey = QStringLiteral(ZQ_UPDATE_PUBLIC_KEY).toLower() ==
                         PackageMaker::publicKeyHex(PackageMaker::demoSecretKey());
    // The configure step refuses the demo key in a build that is not a demo build.
    QVERIFY(!demoKey || ZQ_DEMO_BUILD);
    QCOMPARE(BuildInfo::versionText(QStringLiteral("2.3.4")).endsWith(QStringLiteral(" (demo build)")),
             demoKey || ZQ_DEMO_BUILD);
}

QTEST_GUILESS_MAIN(TestBuildInfo)
#include "tst_buildinfo.moc"
