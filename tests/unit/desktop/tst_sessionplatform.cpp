/*
 * Checks the choice of the Qt platform at two levels. The first test fills a SessionEnvironment
 * from a table row and passes it to chooseSessionPlatform(), so the real environment plays no
 * part. The second sets real environment variables, builds an argument vector, lets
 * prepareSessionPlatform() act on both and reads QT_QPA_PLATFORM back. Both tests also look at the
 * returned reason, which is empty when there is nothing to log.
 */
#include "sessionplatform.h"

#include <QtTest>

// Which Qt platform the client takes in which session: XWayland in a Wayland session with
// an X server at hand, never against a user's own choice, nothing said on plain X11.
class TestSessionPlatform : public QObject {
    Q_OBJECT
private slots:
    void choice_data()
    {
        // The first five columns are copied one by one into SessionEnvironment, the last two are
        // expected results. choice() fetches them by these names, so a renamed column has to be
        // renamed there too.
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<bool>("platformArgument");
        QTest::addColumn<bool>("useXcb");
        QTest::addColumn<QString>("reason"); // a part of the logged reason; empty: nothing logged

        QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray(":0") << QByteArray()
                                     << false << false << QString();
        QTest::newRow("no session type, only DISPLAY") << QByteArray() << QByteArray() << QByteArray(":1")
                                                       << QByteArray() << false << false << QString();
        QTest::newRow("Wayland with XWayland")
            << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray() << false
            << true << "running on XWayland (DISPLAY :0)";
        // One sign of Wayland is enough: here WAYLAND_DISPLAY without a session type, in the next
        // row the reverse. DISPLAY is set in both, so xcb is expected.
        QTest::newRow("WAYLAND_DISPLAY only, with XWayland")
            << QByteArray("wayland-1") << QByteArray() << QByteArray(":2") << QByteArray() << false << true
            << "running on XWayland";
        QTest::newRow("session type only, with XWayland")
            << QByteArray() << QByteArray("wayland") << QByteArray(":0") << QByteArray() << false << true
            << "running on XWayland";
        // Without DISPLAY there is no X server to reach: xcb is not taken, yet a reason is still
        // given.
        QTest::newRow("Wayland without XWayland")
            << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << QByteArray() << false
            << false << "without XWayland";
        QTest::newRow("user chose wayland")
            << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland")
            << false << false << "Qt platform wayland as QT_QPA_PLATFORM asks";
        // useXcb is false although the user asks for xcb: it tells whether the program has to
        // choose xcb itself, not which platform ends up running.
        QTest::newRow("user chose xcb")
            << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray("xcb")
            << false << false << "as QT_QPA_PLATFORM asks";
        QTest::newRow("user passed -platform")
            << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray() << true
            << false << "as -platform asks";
        // A platform chosen by the user gives a reason only in a Wayland session; here it stays
        // empty.
        QTest::newRow("X11 session with a platform chosen")
            << QByteArray() << QByteArray("x11") << QByteArray(":0") << QByteArray("offscreen") << false
            << false << QString();
    }
    void choice()
    {
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(bool, platformArgument);
        QFETCH(bool, useXcb);
        QFETCH(QString, reason);
        SessionEnvironment session;
        session.waylandDisplay = waylandDisplay;
        session.sessionType = sessionType;
        session.display = display;
        session.qpaPlatform = qpaPlatform;
        session.platformArgument = platformArgument;
        const SessionPlatform choice = chooseSessionPlatform(session);
        QCOMPARE(choice.useXcb, useXcb);
        // contains() is true for an empty string, so a row that expects silence needs its own
        // branch or it would pass with any text.
        if (reason.isEmpty())
            QVERIFY2(choice.reason.isEmpty(), qPrintable(choice.reason));
        else
            QVERIFY2(choice.reason.contains(reason), qPrintable(choice.reason));
    }

    // The environment as the program sees it before its QApplication exists: set only when
    // chosen, and a -platform argument counts as the user's choice.
    void prepareSetsTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("qpaBefore");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("qpaAfter");
        QTest::newRow("chosen") << QByteArray() << QStringList() << QByteArray("xcb");
        // A meeting link is an ordinary argument and no choice of platform, so xcb is still set.
        QTest::newRow("with a link") << QByteArray() << QStringList{"zqmeet://join?meetingCode=1"}
                                     << QByteArray("xcb");
        QTest::newRow("user's platform kept")
            << QByteArray("wayland") << QStringList() << QByteArray("wayland");
        // The variable stays unset because the choice travels in the arguments; qgetenv() then
        // gives an empty array.
        QTest::newRow("-platform kept")
            << QByteArray() << QStringList{"-platform", "wayland"} << QByteArray();
    }
    void prepareSetsTheEnvironment()
    {
        QFETCH(QByteArray, qpaBefore);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, qpaAfter);
        const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
        // Together these make each row a Wayland session with an X server, so the rows differ just
        // in what the user asked for.
        qputenv("WAYLAND_DISPLAY", "wayland-9");
        qputenv("DISPLAY", ":9");
        if (qpaBefore.isEmpty())
            qunsetenv("QT_QPA_PLATFORM");
        else
            qputenv("QT_QPA_PLATFORM", qpaBefore);
        // Owns the bytes that argv points into, so it has to outlive the call below. The first
        // entry takes the place of the program name in argv[0].
        QList<QByteArray> storage{"zqmeeting"};
        for (const QString& a : arguments)
            storage << a.toLocal8Bit();
        QVector<char*> argv;
        // Taken by reference, so that data() points into storage and not into a copy that ends
        // with the loop pass.
        for (QByteArray& a : storage)
            argv << a.data();
        const QString reason = prepareSessionPlatform(argv.size(), argv.data());
        // Read before the variables are changed back and compared afterwards: a failing QCOMPARE
        // returns at once and would skip the lines after it.
        const QByteArray after = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", saved);
        qunsetenv("WAYLAND_DISPLAY");
        QCOMPARE(after, qpaAfter);
        QVERIFY(!reason.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSessionPlatform)
#include "tst_sessionplatform.moc"
