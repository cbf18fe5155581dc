// The SDK library as the bridge loads it, on first need and from beside the program: a
// file that is missing or is not the SDK leaves the bridge answering "failed" instead of
// leaving a screen waiting, and the real one beside the test program loads.
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "basevalues.h"
#include "enginecontrol.h"
#include "sdklibrary.h"
#include "wemeetmanager.h"

class TestSdkLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!baseValues)
            baseValues = new BaseValues;
        MeetingEngineControl::setHeadless(true);
    }

    void unusableFileFailsInitialisation_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/libzqmeetingsdk.so")
                                 << QStringLiteral("No such file");
        // A real library, but not the SDK: the media library beside the test programs.
        QTest::newRow("not the SDK")
            << QDir(qEnvironmentVariable("ZQ_TEST_BIN_DIR")).filePath(QStringLiteral("libzqmeetingmedia.so"))
            << QStringLiteral("lacks the SDK's entry points");
    }
    void unusableFileFailsInitialisation()
    {
        QFETCH(QString, file);
        QFETCH(QString, why);
        SdkLibrary::useLibraryFile(file);
        WeMeetManager* bridge = WeMeetManager::instance();
        QSignalSpy failed(bridge, &WeMeetManager::OnSDKInitializeFailedSignal);
        QSignalSpy done(bridge, &WeMeetManager::OnSDKInitializeFinishSignal);
        bridge->initialize(QStringLiteral("id"), QStringLiteral("token"), QDir::tempPath(),
                           QStringLiteral("app"));
        // Answered later, as the SDK would answer.
        QCOMPARE(failed.count(), 0);
        QVERIFY(failed.wait(2000));
        QVERIFY2(failed.first().first().toString().contains(why),
                 qPrintable(failed.first().first().toString()));
        QCOMPARE(done.count(), 0);
        QVERIFY(!SdkLibrary::loaded());
        QVERIFY(!bridge->isInitialized());
        QCOMPARE(bridge->sdkVersion(), QString());
        bridge->uninitialize();
        QVERIFY(!SdkLibrary::loaded());
    }

    void libraryBesideTheProgramLoads()
    {
        SdkLibrary::useLibraryFile(QString());
        QVERIFY(!SdkLibrary::loaded());
        QVERIFY(!WeMeetManager::instance()->sdkVersion().isEmpty());
        QVERIFY(SdkLibrary::loaded());
        QVERIFY(SdkLibrary::error().isEmpty());
        QVERIFY(SdkLibrary::instance());
    }
};

QTEST_GUILESS_MAIN(TestSdkLibrary)
#include "tst_sdklibrary.moc"
