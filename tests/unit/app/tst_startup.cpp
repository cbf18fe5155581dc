#include "testrecords.h"

#include "basefunctions.h"
#include "buildinfo.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

// The start-up stages main() runs, in the order it runs them, in one process.
class TestStartup : public QObject {
    Q_OBJECT

private:
    QString dataDir() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
    QString logText() const { return todaysLog(); }

private slots:
    void initTestCase()
    {
        QDir(dataDir()).removeRecursively();
        setUtf8LocaleCodec();
        installDiagnostics();
        removeOldDiagnostics();
        setConfigFilePath(QStringLiteral(ZQ_APP_FIXTURES "/config_blank_and_commas.ini"));
        createBaseValues();
    }

    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void versionLineFromConfig()
    {
        logVersion();
        // A demo build says so after the number.
        QVERIFY2(logText().contains(
                     QStringLiteral(" Debug: 澄屿云会议v%1\r\n").arg(BuildInfo::versionText("3.2.0"))),
                 qPrintable(logText()));
        // The data folder exists from the start, so even a first run has its log.
        QVERIFY(logText().contains(QStringLiteral(" Debug: uuid: ")));
    }

    // A first run makes its serial number before the start screen and writes it after it:
    // until then User.dat does not hold it, afterwards it does, and a later run reads it.
    void firstRunSerialIsWrittenLater()
    {
        const QString serial = baseValues->serialNo;
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(serial).hasMatch(),
                 qPrintable(serial));
        const QString userData = dataDir() + QStringLiteral("/User.dat");
        QVERIFY(!QSettings(userData, QSettings::IniFormat).contains(QStringLiteral("SOFTINFO/SERIALNO")));
        saveNewSerialNumber();
        QCOMPARE(
            QSettings(userData, QSettings::IniFormat).value(QStringLiteral("SOFTINFO/SERIALNO")).toString(),
            serial);
        BaseValues* const first = baseValues;
        baseValues = new BaseValues;
        loadBaseValues();
        const QString read = baseValues->serialNo;
        // Nothing new to write: the file keeps the first run's number.
        saveNewSerialNumber();
        delete baseValues;
        baseValues = first;
        QCOMPARE(read, serial);
        QCOMPARE(
            QSettings(userData, QSettings::IniFormat).value(QStringLiteral("SOFTINFO/SERIALNO")).toString(),
            serial);
    }

    void lookAndLanguage()
    {
        applyLookAndLanguage(*qApp);
        QVERIFY(qApp->styleSheet().contains(QLatin1String("defaultQPushButton")));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Microsoft YaHei"));
        QVERIFY(!QApplication::font().italic());
        // Whatever face stands in for the family, it has the Chinese glyphs.
        const QFontMetrics metrics(QApplication::font());
        QVERIFY2(metrics.inFontUcs4(0x6F84) && metrics.inFontUcs4(0x4F1A),
                 qPrintable(QFontInfo(QApplication::font()).family()));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Back"), QStringLiteral("后退"));
    }

    // What the program sets for itself before Qt reads it, and what the user set stays.
    void processEnvironment_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("userValue");
        QTest::newRow("GL integration chosen by the user")
            << QByteArray("QT_XCB_GL_INTEGRATION") << QByteArray("xcb_egl");
        QTest::newRow("time zone chosen by the user") << QByteArray("TZ") << QByteArray("Europe/Paris");
    }
    void processEnvironment()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, userValue);
        const QByteArray glBefore = qgetenv("QT_XCB_GL_INTEGRATION");
        const QByteArray tzBefore = qgetenv("TZ");
        qunsetenv("QT_XCB_GL_INTEGRATION");
        qunsetenv("TZ");
        prepareProcessEnvironment();
        QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("none"));
        const QByteArray zone = qgetenv("TZ");
        // Named only when the zone's file is there, and then as glibc's file form.
        if (!zone.isEmpty()) {
            QVERIFY(zone.startsWith(':'));
            QVERIFY2(
                QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone.mid(1))),
                zone.constData());
        }
        qputenv(variable.constData(), userValue);
        prepareProcessEnvironment();
        QCOMPARE(qgetenv(variable.constData()), userValue);
        qputenv("QT_XCB_GL_INTEGRATION", glBefore);
        qputenv("TZ", tzBefore);
        if (glBefore.isEmpty())
            qunsetenv("QT_XCB_GL_INTEGRATION");
        if (tzBefore.isEmpty())
            qunsetenv("TZ");
    }

    void appParameter_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("pairs");
        QTest::newRow("none") << QStringList{"zqmeeting"} << "" << 0;
        QTest::newRow("one link") << QStringList{"zqmeeting",
                                                 "zq://join?companycode=C&username=u&meetingCode=1"}
                                  << "zq://join?companycode=C&username=u&meetingCode=1" << 3;
        QTest::newRow("two arguments count as none")
            << QStringList{"zqmeeting", "zq://join?meetingCode=1", "extra"} << "" << 0;
    }

    void appParameter()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, parameter);
        QFETCH(int, pairs);
        QList<QByteArray> storage;
        QVector<char*> argv;
        for (const QString& a : args) {
            storage << a.toLocal8Bit();
            argv << storage.last().data();
        }
        argv << nullptr;
        baseValues->appParameters.clear();
        QCOMPARE(takeAppParameter(args.size(), argv.data()), parameter);
        QCOMPARE(baseValues->appParameters.size(), pairs);
    }

    void terminationBeforeTheLoopSkipsIt()
    {
        QVERIFY(!terminationRequested());
        raise(SIGTERM);
        QCOMPARE(runEventLoop(*qApp), 0);
        QVERIFY(terminationRequested());
        QVERIFY(logText().contains(QStringLiteral("收到结束信号 15，正常退出")));
    }
};

int main(int argc, char* argv[])
{
    prepareApplicationIdentity();
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
