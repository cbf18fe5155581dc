/*
 * Checks WindowFinder against a real X display by showing Qt windows and comparing its answers
 * with their winId(). Lookups go by title, and raising is judged by stackingOrder(), which asks
 * the X server itself over a separate connection. Window changes reach the server asynchronously,
 * so cases wait for exposure first and poll with QTRY macros where the result may lag. Each window
 * belongs to a local unique_ptr and is gone before the next case looks for the same title.
 */
#include "windowfinder.h"
#include "x11stacking.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

std::unique_ptr<QWidget> showWindow(const QString& title, int x)
{
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(title);
    w->setGeometry(x, 100, 300, 200);
    w->show();
    return w;
}

} // namespace

class TestWindowFinder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase() skips every case of the class, so other platform plugins report
        // a skip and not failures.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
    }

    void findsWindowByExactTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("Chinese title") << QStringLiteral("澄屿云会议");
        QTest::newRow("configured name") << QStringLiteral("澄屿云会议测试版");
    }
    void findsWindowByExactTitle()
    {
        QFETCH(QString, title);
        auto a = showWindow(QStringLiteral("澄屿云会议"), 0);
        auto b = showWindow(QStringLiteral("澄屿云会议测试版"), 400);
        QVERIFY(QTest::qWaitForWindowExposed(a.get()));
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        QWidget* wanted = title == a->windowTitle() ? a.get() : b.get();
        QTRY_COMPARE(WindowFinder::instance()->findWindow(title), quint64(wanted->winId()));
    }

    void noMatchIsZero_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("prefix only") << QStringLiteral("澄屿");
        // Differs from the shown title by one trailing blank, so a finder that trims titles would
        // fail here.
        QTest::newRow("longer") << QStringLiteral("澄屿云会议 ");
        QTest::newRow("empty") << QString();
    }
    void noMatchIsZero()
    {
        QFETCH(QString, title);
        auto a = showWindow(QStringLiteral("澄屿云会议"), 0);
        QVERIFY(QTest::qWaitForWindowExposed(a.get()));
        QCOMPARE(WindowFinder::instance()->findWindow(title), quint64(0));
    }

    void shownWindowWinsOverHiddenOne()
    {
        auto hidden = showWindow(QStringLiteral("澄屿云会议"), 0);
        QVERIFY(QTest::qWaitForWindowExposed(hidden.get()));
        hidden->hide();
        auto shown = showWindow(QStringLiteral("澄屿云会议"), 400);
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QTRY_COMPARE(WindowFinder::instance()->findWindow(QStringLiteral("澄屿云会议")),
                     quint64(shown->winId()));
    }

    void raiseBringsWindowToTheTop()
    {
        auto target = showWindow(QStringLiteral("澄屿云会议"), 0);
        QVERIFY(QTest::qWaitForWindowExposed(target.get()));
        auto cover = showWindow(QStringLiteral("覆盖窗口"), 50);
        QVERIFY(QTest::qWaitForWindowExposed(cover.get()));
        const quint64 targetId = target->winId();
        const quint64 coverId = cover->winId();
        // The list runs bottom first, so a larger index is nearer the front. Waiting until the
        // cover is above the target ensures the later check sees a real change.
        QTRY_VERIFY(stackingOrder().indexOf(coverId) > stackingOrder().indexOf(targetId));

        WindowFinder* finder = WindowFinder::instance();
        const quint64 found = finder->findWindow(QStringLiteral("澄屿云会议"));
        QCOMPARE(found, targetId);
        QVERIFY(finder->raiseWindow(found));
        QTRY_VERIFY(stackingOrder().indexOf(targetId) > stackingOrder().indexOf(coverId));
    }

    void raiseOfAVanishedWindowFails()
    {
        auto w = showWindow(QStringLiteral("临时窗口"), 0);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const quint64 id = w->winId();
        w.reset();
        QApplication::processEvents();
        // Once the server no longer lists the id, raiseWindow() gets a nonzero but stale id, a
        // different failure from the plain 0 below.
        QTRY_VERIFY(!stackingOrder().contains(id));
        QVERIFY(!WindowFinder::instance()->raiseWindow(id));
        QVERIFY(!WindowFinder::instance()->raiseWindow(0));
    }

    void noDisplayFindsNothing()
    {
        auto w = showWindow(QStringLiteral("澄屿云会议"), 0);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        const quint64 found = WindowFinder::instance()->findWindow(QStringLiteral("澄屿云会议"));
        const bool raised = WindowFinder::instance()->raiseWindow(w->winId());
        // DISPLAY is restored before the checks because a failing QCOMPARE returns at once and
        // would leave later cases without a display.
        qputenv("DISPLAY", display);
        QCOMPARE(found, quint64(0));
        QVERIFY(!raised);
    }
};

QTEST_MAIN(TestWindowFinder)
#include "tst_windowfinder.moc"
