/*
 * Feeds resource text and made-up environments to the display scale code and checks the DPI it
 * reads, the factor it picks and the reason it states. The first tests pass everything in as
 * arguments, while the last two change the process's own environment and go through
 * prepareDisplayScale and finishDisplayScale. Across them a factor of 0.0 means that Qt keeps its
 * own scaling, which differs from 1.0, a scale chosen at 96 DPI.
 */
#include "displayscale.h"

#include <QtTest>

// QTest can carry a type in a data column only once it is known to the meta-type system;
// leftToQt_data has such a column.
Q_DECLARE_METATYPE(QProcessEnvironment)

// How the scale of the fixed-geometry screens is chosen from the desktop's resources and
// the user's own Qt settings.
class TestDisplayScale : public QObject {
    Q_OBJECT

    static QProcessEnvironment x11(std::initializer_list<std::pair<const char*, const char*>> extra = {})
    {
        // Starts empty rather than from the system environment, so Qt variables set on the
        // developer's machine cannot sway a row.
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        for (const auto& kv : extra)
            env.insert(QString::fromLatin1(kv.first), QString::fromLatin1(kv.second));
        return env;
    }

private slots:
    void statedDpiIsRead_data()
    {
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<double>("dpi");
        QTest::newRow("as xrdb lists it")
            << QByteArray("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n") << 144.0;
        QTest::newRow("spaces, no newline") << QByteArray("Xft.dpi :  120") << 120.0;
        QTest::newRow("decimal") << QByteArray("Xft.dpi:\t110.5\n") << 110.5;
        QTest::newRow("last one counts") << QByteArray("Xft.dpi:\t96\nXft.dpi:\t192\n") << 192.0;
        QTest::newRow("none") << QByteArray("Xcursor.size:\t24\n") << 0.0;
        QTest::newRow("empty") << QByteArray() << 0.0;
        // The name has to match as a whole: a resource that merely begins with Xft.dpi does not
        // count.
        QTest::newRow("longer name") << QByteArray("Xft.dpiScale:\t2\n") << 0.0;
        QTest::newRow("other class") << QByteArray("*dpi:\t144\n") << 0.0;
        QTest::newRow("not a number") << QByteArray("Xft.dpi:\tlarge\n") << 0.0;
        // An implausible value reads as no DPI at all, not as a very large one. A merely high
        // value such as 500 is still accepted, and the factor is limited later.
        QTest::newRow("absurdly large") << QByteArray("Xft.dpi:\t1e9\n") << 0.0;
        QTest::newRow("zero") << QByteArray("Xft.dpi:\t0\n") << 0.0;
        QTest::newRow("not finite") << QByteArray("Xft.dpi:\tnan\n") << 0.0;
        // The length is given because the text holds a NUL, where a plain C string would end. The
        // 21 bytes are the 20 written ones and the literal's own closing NUL.
        QTest::newRow("binary junk around it")
            << QByteArray("\x01\xff\x00zz\nXft.dpi:\t144\n\xfe", 21) << 144.0;
    }
    void statedDpiIsRead()
    {
        QFETCH(QByteArray, resources);
        QFETCH(double, dpi);
        QCOMPARE(statedDpiIn(resources), dpi);
    }

    // A stated DPI becomes the nearest quarter, never below the designed size.
    void factorFollowsTheStatedDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("factor");
        QTest::newRow("100 %") << 96 << 1.0;
        QTest::newRow("125 %") << 120 << 1.25;
        QTest::newRow("150 %") << 144 << 1.5;
        QTest::newRow("175 %") << 168 << 1.75;
        QTest::newRow("200 %") << 192 << 2.0;
        // With 96 DPI as 1.0, 100 / 96 is about 1.04 and rounds down to 1.0, while 110 / 96 is
        // about 1.15 and rounds up to 1.25.
        QTest::newRow("just above 100 %") << 100 << 1.0;
        QTest::newRow("nearer 125 %") << 110 << 1.25;
        QTest::newRow("smaller than designed") << 72 << 1.0;
        // 500 / 96 is about 5.2, which is held at the upper limit of 4.0.
        QTest::newRow("beyond 400 %") << 500 << 4.0;
    }
    void factorFollowsTheStatedDpi()
    {
        QFETCH(int, dpi);
        QFETCH(double, factor);
        const DisplayScale s = chooseDisplayScale(x11(), "Xft.dpi:\t" + QByteArray::number(dpi) + "\n");
        // The stated DPI is reported as read, even where the factor was rounded or limited.
        QCOMPARE(s.statedDpi, double(dpi));
        QCOMPARE(s.factor, factor);
        QVERIFY(s.reason.contains(QString::number(dpi)));
    }

    // Whatever the desktop states, Qt is left alone when the user set a scale for it, when
    // the program will not draw on X11, or without a desktop DPI.
    void leftToQt_data()
    {
        QTest::addColumn<QProcessEnvironment>("env");
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<QString>("reasonPart");
        const QByteArray stated("Xft.dpi:\t144\n");
        QTest::newRow("QT_SCALE_FACTOR") << x11({{"QT_SCALE_FACTOR", "2"}}) << stated << "QT_SCALE_FACTOR";
        QTest::newRow("QT_SCREEN_SCALE_FACTORS")
            << x11({{"QT_SCREEN_SCALE_FACTORS", "eDP-1=1.5"}}) << stated << "QT_SCREEN_SCALE_FACTORS";
        QTest::newRow("QT_FONT_DPI") << x11({{"QT_FONT_DPI", "120"}}) << stated << "QT_FONT_DPI";
        QTest::newRow("auto factor off")
            << x11({{"QT_AUTO_SCREEN_SCALE_FACTOR", "0"}}) << stated << "QT_AUTO_SCREEN_SCALE_FACTOR";
        QTest::newRow("offscreen") << x11({{"QT_QPA_PLATFORM", "offscreen"}}) << stated << "offscreen";
        // In a list of platforms the first entry decides, even though xcb follows as a fallback.
        QTest::newRow("wayland first") << x11({{"QT_QPA_PLATFORM", "wayland;xcb"}}) << stated << "wayland";
        // A default-constructed environment has no DISPLAY, unlike the one x11() builds.
        QTest::newRow("no display") << QProcessEnvironment() << stated << "no X display";
        QTest::newRow("nothing stated") << x11() << QByteArray("Xft.rgba:\trgb\n") << "no DPI";
    }
    void leftToQt()
    {
        QFETCH(QProcessEnvironment, env);
        QFETCH(QByteArray, resources);
        QFETCH(QString, reasonPart);
        const DisplayScale s = chooseDisplayScale(env, resources);
        QCOMPARE(s.factor, 0.0);
        QVERIFY2(s.reason.contains(reasonPart), qPrintable(s.reason));
    }

    void xcbPlatformIsOurs()
    {
        // A scale variable that is present but empty counts as not set, so 144 / 96 still gives
        // 1.5.
        const DisplayScale s =
            chooseDisplayScale(x11({{"QT_QPA_PLATFORM", "xcb"}, {"QT_SCALE_FACTOR", ""}}), "Xft.dpi:\t144\n");
        QCOMPARE(s.factor, 1.5);
    }

    // A display that is not there gives no resources and leaves everything to Qt.
    void deadDisplayChangesNothing()
    {
        // Both variables would make Qt keep its scaling by themselves, so they are cleared to let
        // the dead display be the cause.
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("QT_FONT_DPI");
        qputenv("DISPLAY", ":987");
        const DisplayScale s = prepareDisplayScale();
        QCOMPARE(s.factor, 0.0);
        QVERIFY(!qEnvironmentVariableIsSet("QT_FONT_DPI"));
        // The result of the last preparation stays available, so the reason can be asked for
        // later.
        QCOMPARE(lastDisplayScale().reason, s.reason);
    }

    // Only a font DPI we set ourselves is taken back out of the environment.
    void usersFontDpiStays()
    {
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("DISPLAY", ":987");
        qputenv("QT_FONT_DPI", "120");
        QCOMPARE(prepareDisplayScale().factor, 0.0);
        finishDisplayScale();
        // finishDisplayScale runs after a preparation that chose no factor, so the value found
        // beforehand must survive it.
        QCOMPARE(qgetenv("QT_FONT_DPI"), QByteArray("120"));
        qunsetenv("QT_FONT_DPI");
    }
};

// No application object is created, so no platform plugin starts up on the DISPLAY values these
// tests set.
QTEST_APPLESS_MAIN(TestDisplayScale)
#include "tst_displayscale.moc"
