/*
 * Drives the main window through its slots and checks what opens, what the engine control records
 * and what remains in the shared baseValues record. Before each test that record, the engine's
 * call log, the SDK status and the process recorder are reset, and afterwards the window and all
 * others are closed, since these are process-wide and would carry over. Tests with several cases
 * take their rows from the matching _data function. Modal dialogs are answered by a helper that is
 * armed before the slot runs, because the dialog's own event loop may hold the test's code. The
 * last tests run the second copy's hand-over against a local server that is missing, answering or
 * blocked.
 */
#include "accountlogin.h"
#include "basefunctions.h"
#include "enginecontrol.h"
#include "homescreen.h"
#include "mainwindow.h"
#include "navigator.h"
#include "shelltesthelpers.h"
#include "singleinstance.h"
#include "snackbar.h"
#include "splashselect.h"
#include "twobtndlg.h"
#include "wemeetmanager.h"
#include "windowfinder.h"
#include "zqmeetingclient.h"
#include "zqmeetingserver.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {

// Stands in for the desktop's window search: it returns a preset handle and records what was
// looked for and raised, so no real window is touched.
class FakeWindowFinder : public WindowFinder {
public:
    // Zero means that no window was found; the second-copy rows use 77 as an arbitrary found one.
    quint64 window = 0;
    QStringList searched;
    QList<quint64> raised;
    quint64 findWindow(const QString& title) override
    {
        searched << title;
        return window;
    }
    bool raiseWindow(quint64 w) override
    {
        raised << w;
        return true;
    }
};

// Counts the paint events a widget gets while it is watched.
struct PaintCount : QObject {
    // Filters the widget's events without owning it. The widget may be destroyed first, which is
    // why it is held in a QPointer that then becomes null.
    explicit PaintCount(QWidget* w) : watched(w) { w->installEventFilter(this); }
    ~PaintCount() override
    {
        if (watched)
            watched->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint ? 1 : 0;
        // Returning false lets the event go on to the widget, so that watching does not suppress
        // the painting being counted.
        return false;
    }
    QPointer<QWidget> watched;
    int count = 0;
};

// Assigns a fresh value into the existing object instead of replacing it, so pointers to the
// record stay valid while sign-in, meeting codes and link parameters of the previous test are
// dropped.
void resetRecord()
{
    *baseValues = BaseValues();
    baseValues->versionName = QStringLiteral("澄屿云会议");
    baseValues->versionNo = QStringLiteral("1.0.0");
    // A refused port: the start screen's SDK data request fails at once.
    baseValues->serviceUrl = QStringLiteral("http://127.0.0.1:9/");
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private:
    // Owns the window under test; the raw pointers handed to the tests are valid until cleanup
    // resets it.
    std::unique_ptr<MainWindow> m_window;
    // Records terminations instead of carrying them out. The expected list in the sign-out test
    // includes this very process, so a real process tree would end the test run.
    RecordingProcessTree m_processes;

    MainWindow* makeWindow()
    {
        m_window = std::make_unique<MainWindow>(nullptr);
        m_window->move(-50, -50);
        m_window->show();
        return m_window.get();
    }

    // The main window alone: the screens it opened at its start are closed, as their SDK
    // start-up would change the status under the test.
    MainWindow* makeLoneWindow()
    {
        // The window has to be built first, since its constructor opens the start screen that is
        // then closed; w is passed as the one to spare.
        MainWindow* w = makeWindow();
        closeTopLevelWindows(w);
        return w;
    }

private slots:
    void initTestCase()
    {
        // Set before the first window exists, so that the engine opens no windows of its own in
        // these tests.
        MeetingEngineControl::setHeadless(true);
        // Allocated once for the whole run; the main window and its screens read this global, so
        // it must exist before makeWindow is called.
        baseValues = new BaseValues;
        ProcessTree::setInstance(&m_processes);
    }

    void init()
    {
        // Runs before each data row, not just each test function, so rows cannot influence one
        // another.
        resetRecord();
        MeetingEngineControl::reset();
        WeMeetManager::instance()->setStatus(WeMeetUninitialized);
        m_processes.terminated.clear();
        m_processes.exitCodes.clear();
        m_processes.children.clear();
    }

    void cleanup()
    {
        // The main window goes first, and with it the dialogs parented to it; closeAllWindows then
        // deals with independent top-level screens.
        m_window.reset();
        closeAllWindows();
    }

    void refreshInterval_data()
    {
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<int>("interval");
        // The refresh comes 300 seconds before expiry: 7200 - 300 = 6900 seconds, times 1000 for
        // milliseconds.
        QTest::newRow("two hours") << 7200 << 6900 * 1000;
        // The smallest lifetime for which the five-minute margin still leaves time: 301 - 300 = 1
        // second.
        QTest::newRow("just over five minutes") << 301 << 1000;
        // At 300 the margin would leave zero, so half the lifetime is expected instead: 150
        // seconds. The row pins the boundary against the 301 one above.
        QTest::newRow("five minutes") << 300 << 150 * 1000;
        QTest::newRow("one minute") << 60 << 30 * 1000;
        // Neither the margin nor half of -5 gives a usable interval; 30 seconds is expected, so a
        // bad value cannot make the timer fire continuously.
        QTest::newRow("nonsense lifetime") << -5 << 30 * 1000;
        // 2000000000 - 300 seconds is about 2 * 10^12 milliseconds, far above what an int holds,
        // so the result must be capped at INT_MAX and not wrap to a negative interval.
        QTest::newRow("years do not overflow") << 2000000000 << INT_MAX;
    }
    void refreshInterval()
    {
        QFETCH(int, expiresIn);
        QFETCH(int, interval);
        QCOMPARE(MainWindow::refreshIntervalMs(expiresIn), interval);
    }

    void constructionStartsTimerAndShowsStartScreen_data()
    {
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<int>("interval"); // -1: no timer
        QTest::newRow("token for two hours") << 7200 << 6900000;
        QTest::newRow("no token at start-up") << 0 << -1;
    }
    void constructionStartsTimerAndShowsStartScreen()
    {
        QFETCH(int, expiresIn);
        QFETCH(int, interval);
        // Must be set before makeWindow, as the constructor decides from it whether to create the
        // refresh timer.
        baseValues->serviceExpiresIn = expiresIn;
        MainWindow* w = makeWindow();
        if (interval < 0) {
            QVERIFY(!w->refreshTimer());
        } else {
            QVERIFY(w->refreshTimer());
            QVERIFY(w->refreshTimer()->isActive());
            QCOMPARE(w->refreshTimer()->interval(), interval);
        }
        // The main window is a one-pixel translucent carrier; what the user sees are the separate
        // top-level screens, of which exactly one start screen is expected.
        QCOMPARE(w->size(), QSize(1, 1));
        QVERIFY(w->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(visibleTopLevels<SplashSelect>().size(), 1);
    }

    void rememberedSignInIsLoadedAtConstruction()
    {
        QSettings user(userDataFilePath(), QSettings::IniFormat);
        user.setValue(QStringLiteral("/LOGININFO/AUTOLOGIN"), QStringLiteral("2"));
        user.setValue(QStringLiteral("/LOGININFO2/TELEPHONE"), QStringLiteral("13800000000"));
        // Writes the values to disk before the window is built, so that the constructor's own
        // reading of the file finds them.
        user.sync();
        makeWindow();
        QCOMPARE(baseValues->autoLogin, QStringLiteral("2"));
        QCOMPARE(baseValues->phoneTelephone, QStringLiteral("13800000000"));
        // Empties the settings file again; otherwise windows built by later tests would start with
        // a remembered sign-in.
        user.clear();
    }

    // The link hand-over: who the link is for, and what the SDK is doing.
    void linkHandOver_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("outcome"); // join | other | joining | question | nothing
        QTest::addColumn<bool>("keepsParameters");

        // Matches the account and the meeting code that linkHandOver puts into baseValues, so only
        // the SDK status decides what happens to it.
        const QString same =
            QStringLiteral("zqmeet://j?companycode=600001&username=u1&meetingCode=111222333");
        QTest::newRow("guest, idle") << false << 1 << QStringLiteral("x://j?meetingCode=1") << "join" << true;
        QTest::newRow("same account, idle") << true << 2 << same << "join" << true;
        QTest::newRow("other company")
            << true << 2 << QStringLiteral("x://j?companycode=600002&username=u1&meetingCode=1") << "other"
            << false;
        // The company matches and only the user name differs, which is enough to make it another
        // account.
        QTest::newRow("other user") << true << 2 << QStringLiteral("x://j?companycode=600001&username=u2")
                                    << "other" << false;
        QTest::newRow("other phone and other country code")
            << true << 2 << QStringLiteral("x://j?phone=6591234567&mobileCountryCode=%2B65&meetingCode=1")
            << "other" << false;
        // 13999999999 differs from the signed-in 13800000000, but %2B86 decodes to the same +86.
        // Phone and country code must both differ before the link counts as someone else's.
        QTest::newRow("other phone, same country code is the same account")
            << true << 2 << QStringLiteral("x://j?phone=13999999999&mobileCountryCode=%2B86&meetingCode=1")
            << "join" << true;
        // A matching company and user do not outweigh a mismatch in phone and country code: either
        // pair can turn the link away.
        QTest::newRow("same user, other phone and country code")
            << true << 2
            << QStringLiteral("x://j?companycode=600001&username=u1&phone=6591234567&mobileCountryCode=%2B65")
            << "other" << false;
        QTest::newRow("guest link with other phone is not checked")
            << false << 1 << QStringLiteral("x://j?phone=6591234567&mobileCountryCode=%2B65&meetingCode=1")
            << "join" << true;
        // The link's 111222333 equals currentMeetingCode, so the join already under way is left
        // alone. The parameters stay in the record here, while the same link during a meeting
        // clears them.
        QTest::newRow("joining, same meeting") << true << 3 << same << "nothing" << true;
        QTest::newRow("joining, other meeting")
            << true << 3 << QStringLiteral("x://j?meetingCode=999888777") << "joining" << false;
        QTest::newRow("in meeting, same meeting") << true << 4 << same << "nothing" << false;
        QTest::newRow("in meeting, other meeting")
            << true << 4 << QStringLiteral("x://j?meetingCode=999888777") << "question" << false;
        // Without a query there is nothing to parse, so the parameters are empty, yet the join
        // signal is still expected.
        QTest::newRow("no query at all") << false << 0 << QStringLiteral("zqmeet") << "join" << false;
    }
    // Hands one link to the main window and checks three things: whether a join was signalled,
    // which notice opened with which buttons, and whether the link's parameters stay in baseValues
    // for later use.
    void linkHandOver()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QString, link);
        QFETCH(QString, outcome);
        QFETCH(bool, keepsParameters);

        MainWindow* w = makeLoneWindow();
        baseValues->isLogin = signedIn;
        baseValues->companyCode = QStringLiteral("600001");
        baseValues->userName = QStringLiteral("u1");
        baseValues->phone = QStringLiteral("13800000000");
        baseValues->mobileCountryCode = QStringLiteral("+86");
        baseValues->currentMeetingCode = QStringLiteral("111222333");
        // Set just for the in-meeting status, so that the joining rows have to be recognised by
        // currentMeetingCode alone.
        baseValues->joinMeetingCode = status == 4 ? QStringLiteral("111222333") : QString();
        WeMeetManager::instance()->setStatus(status);
        // Both spies are created before the slot is called, as a signal emitted inside it would
        // otherwise be missed.
        QSignalSpy joins(WeMeetManager::instance(), &WeMeetManager::linkJoinMeetingSignal);
        QSignalSpy avoid(WeMeetManager::instance(), &WeMeetManager::avoidShowSameDialogSignal);

        // The question of an earlier hand-over is answered "取消" here; "确定" has its own test.
        std::shared_ptr<SeenModal> seen = outcome == "join" || outcome == "nothing" ? nullptr : rejectModal();
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("receiveAppParameter = %1").arg(link)));
        w->receiveAppParameterSlot(link);
        QVERIFY(!seen || !seen->seen); // notices open only after the slot has returned

        if (outcome == "join") {
            QCOMPARE(joins.count(), 1);
        } else if (outcome == "nothing") {
            // Nothing signals that no notice will come, so the test gives a delayed one 100 ms to
            // appear before checking that there is none.
            QTest::qWait(100);
            QCOMPARE(joins.count(), 0);
            QVERIFY(visibleTopLevels<TwoBtnDlg>().isEmpty());
        } else {
            QTRY_VERIFY(seen->seen);
            QCOMPARE(joins.count(), 0);
            QCOMPARE(avoid.count(), 1);
            const QString expected =
                outcome == "other" ? QStringLiteral("本地已登录另一账号，请重新登录后进入会议。")
                : outcome == "joining" ? QStringLiteral("当前正在进入会议，如需进入新会议请先退出当前会议。")
                                       : QStringLiteral("确定离开当前会议，加入新会议？");
            QCOMPARE(seen->message, expected);
            const QStringList buttons = outcome == "question"
                                            ? QStringList{QStringLiteral("取消"), QStringLiteral("确定")}
                                            : QStringList{QStringLiteral("知道了")};
            QCOMPARE(seen->buttons, buttons);
            QCOMPARE(seen->parent, w);
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // The notice is centred on the primary screen, not on its one-pixel parent. With a
            // screen 1920 wide and a dialog 400 wide, x is (1920 - 400) / 2 = 760.
            QCOMPARE(seen->pos, QPoint((screen.width() - seen->size.width()) / 2,
                                       (screen.height() - seen->size.height()) / 2));
        }
        // Polls because the parameters may be cleared only after the notice has been answered,
        // which happens after the slot has returned.
        QTRY_COMPARE(baseValues->appParameters.isEmpty(), !keepsParameters);
        if (keepsParameters)
            QCOMPARE(baseValues->appParameters, parseAppParameter(link));
    }

    void joinNewMeetingConfirmedLeavesCurrentOne()
    {
        MainWindow* w = makeLoneWindow();
        baseValues->isLogin = true;
        baseValues->joinMeetingCode = QStringLiteral("111222333");
        WeMeetManager::instance()->setStatus(WeMeetInMeeting);
        // Installed before the link is handed over; it clicks the button by its text, so the order
        // of the buttons does not matter.
        auto seen = answerModal([](QDialog* d) {
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("确定"))
                    b->click();
        });
        w->receiveAppParameterSlot(QStringLiteral("x://j?meetingCode=444555666"));
        QTRY_VERIFY(seen->seen);
        QTRY_COMPARE(MeetingEngineControl::callCount(QStringLiteral("LeaveMeeting")), 1);
        // Leaving must not discard the new link: its meeting code has to survive so that the new
        // meeting can be joined afterwards.
        QCOMPARE(baseValues->appParameters.value(QStringLiteral("meetingCode")), QStringLiteral("444555666"));
    }

    // A storm of links over the real local channel, one connection each as second launches
    // send them, while the user is in (or on the way into) a meeting. Every link asks for a
    // notice; of each kind at most one may be open at any moment, none may be left behind,
    // and the open ones still repaint.
    void linkStormKeepsOneNoticePerKind_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("kinds"); // the messages the storm may show
        QTest::addColumn<bool>("question");
        const QString other = QStringLiteral("本地已登录另一账号，请重新登录后进入会议。");
        QTest::newRow("in a meeting")
            << 4 << QStringList{other, QStringLiteral("确定离开当前会议，加入新会议？")} << true;
        QTest::newRow("joining a meeting")
            << 3 << QStringList{other, QStringLiteral("当前正在进入会议，如需进入新会议请先退出当前会议。")}
            << false;
    }
    void linkStormKeepsOneNoticePerKind()
    {
        QFETCH(int, status);
        QFETCH(QStringList, kinds);
        QFETCH(bool, question);
        MainWindow* w = makeLoneWindow();
        baseValues->isLogin = true;
        baseValues->companyCode = QStringLiteral("600001");
        baseValues->userName = QStringLiteral("u1");
        baseValues->currentMeetingCode = QStringLiteral("111222333");
        baseValues->joinMeetingCode = status == 4 ? QStringLiteral("111222333") : QString();
        WeMeetManager::instance()->setStatus(status);
        ZQMeetingServer server;
        // The sender connects to the channel by name, so the server has to listen before the
        // thread starts.
        QVERIFY(server.startServer());
        connectSessionEvents(&server, w);

        constexpr int links = 300;
        // Every third link is for another account, the rest for other meetings.
        auto linkNumber = [](int i) {
            // Gives each link its own meeting code: 0 yields company 600002 with 900000000, while
            // 1 yields just 900000001. Both kinds of notice are therefore requested in turn
            // throughout the storm.
            return i % 3 == 0 ? QStringLiteral("zqmeet://j?companycode=600002&username=u9&meetingCode=%1")
                                    .arg(900000000 + i)
                              : QStringLiteral("zqmeet://j?meetingCode=%1").arg(900000000 + i);
        };
        auto answered = std::make_shared<QAtomicInt>(0);
        // Sending needs its own thread: the client waits for its reply, which the server on the
        // main thread can give only while that thread handles events. The counter is shared and
        // atomic because both threads use it.
        std::unique_ptr<QThread> sender(QThread::create([answered, linkNumber] {
            for (int i = 0; i < links; ++i) {
                ZQMeetingClient client;
                client.connectToServer(QStringLiteral("ZQMeeting"));
                if (client.sendAppParameter(linkNumber(i)) == QLatin1String("Hello Client"))
                    answered->ref();
            }
        }));
        // Three hundred hand-overs' log lines would only bury the test's own.
        QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

        // Counts the visible notices by message text. A dialog without the label is counted under
        // an empty key, which is not among the expected kinds and so fails the test.
        auto openPerKind = [&kinds] {
            QMap<QString, int> open;
            for (TwoBtnDlg* dlg : visibleTopLevels<TwoBtnDlg>()) {
                auto* label = dlg->findChild<QLabel*>(QStringLiteral("messageQLabel"));
                open[label ? label->text() : QString()] += 1;
            }
            return open;
        };
        int mostOpen = 0;
        QStringList unexpected;
        sender->start();
        while (!sender->isFinished()) {
            // Serves the server and the notices for up to 5 ms at a time, so the open dialogs are
            // counted often during the storm and not only at its end.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const QMap<QString, int> open = openPerKind();
            for (auto it = open.begin(); it != open.end(); ++it) {
                mostOpen = qMax(mostOpen, it.value());
                if (!kinds.contains(it.key()))
                    unexpected << it.key();
            }
        }
        sender->wait();
        QCoreApplication::processEvents();
        // Deferred deletions are delivered explicitly, since processEvents called outside an event
        // loop does not carry them out. Without this, closed dialogs would still be found as
        // children below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Restored before the first check, because a failing QCOMPARE returns at once and would
        // leave the silent handler installed for the tests that follow.
        qInstallMessageHandler(previous);

        QCOMPARE(int(*answered), links);
        QCOMPARE(mostOpen, 1);
        QCOMPARE(unexpected, QStringList());
        // Closed ones are gone, not kept hidden in event loops that never returned.
        const QList<TwoBtnDlg*> alive = w->findChildren<TwoBtnDlg*>();
        // Hidden dialogs count too, so this bounds what exists and not just what is shown: at most
        // two for the two kinds, however many of the 300 links arrived.
        QVERIFY2(alive.size() <= kinds.size(), qPrintable(QString::number(alive.size())));
        QVERIFY(!alive.isEmpty());

        // The open notices still paint.
        for (TwoBtnDlg* dlg : alive) {
            if (!dlg->isVisible())
                continue;
            PaintCount paints(dlg);
            // Only requests a repaint; the event arrives once the loop runs, which the polling
            // check below takes care of.
            dlg->update();
            QTRY_VERIFY(paints.count > 0);
        }

        if (!question)
            return;
        // "确定" leaves for the newest of the meetings the storm asked for.
        QString newest;
        // Searches backwards past the other-account links. The last index is 299, and 299 % 3 is
        // 2, so the first candidate already fits and the expected code is 900000299.
        for (int i = links - 1; i >= 0 && newest.isEmpty(); --i)
            if (i % 3 != 0)
                newest = QString::number(900000000 + i);
        // Clears the recorded calls so that the single LeaveMeeting expected below can come only
        // from the click.
        MeetingEngineControl::reset();
        for (TwoBtnDlg* dlg : visibleTopLevels<TwoBtnDlg>())
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
                if (b->isVisible() && b->text() == QStringLiteral("确定"))
                    b->click();
        QTRY_COMPARE(MeetingEngineControl::callCount(QStringLiteral("LeaveMeeting")), 1);
        QCOMPARE(baseValues->appParameters.value(QStringLiteral("meetingCode")), newest);
    }

    void signOutCompleted_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<bool>("newStartScreen");
        QTest::newRow("guest left a meeting") << false << false << true;
        QTest::newRow("user signed out from the home screen") << true << true << true;
        QTest::newRow("home screen closed") << true << false << false;
    }
    // Calls the slot that follows a finished SDK sign-out. A guest, or a user who asked to sign
    // out, gets a new start screen; a signed-in user who did not ask has closed the home screen,
    // and the program ends.
    void signOutCompleted()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, requested);
        QFETCH(bool, newStartScreen);
        MainWindow* w = makeLoneWindow();
        baseValues->isLogin = signedIn;
        baseValues->logoutRequested = requested;
        // Builds a small tree: this process has children 5001 and 5002, and 5001 has 5003. Ending
        // it depth first gives 5003, 5001, 5002 and then the process itself.
        m_processes.children[m_processes.self] = {5001, 5002};
        m_processes.children[5001] = {5003};
        MeetingEngineControl::reset();

        w->wmLogoutCompleteSlot();

        QCOMPARE(visibleTopLevels<SplashSelect>().size(), newStartScreen ? 1 : 0);
        // True just for the closed home screen; both ways back to the start screen must leave the
        // record signed out.
        QCOMPARE(baseValues->isLogin, signedIn && !requested && !newStartScreen);
        QCOMPARE(baseValues->logoutRequested, false);
        if (newStartScreen) {
            QVERIFY(m_processes.terminated.isEmpty());
        } else {
            // The SDK goes down first, then the process tree, children before parents.
            QVERIFY(MeetingEngineControl::calls().contains(QStringLiteral("Release")));
            QCOMPARE(m_processes.terminated, (QList<qint64>{5003, 5001, 5002, m_processes.self}));
            QCOMPARE(m_processes.exitCodes, (QList<int>{0, 0, 0, 0}));
        }
    }

    void meetingOrWaitingRoomLeft_data()
    {
        QTest::addColumn<bool>("waitingRoom");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("logouts");
        QTest::newRow("guest left the meeting") << false << false << QString() << 1;
        QTest::newRow("guest left the waiting room") << true << false << QString() << 1;
        QTest::newRow("user left the meeting") << false << true << QString() << 0;
        QTest::newRow("user left the waiting room") << true << true << QString() << 0;
        QTest::newRow("guest's meeting ended") << false << false << QStringLiteral("会议已结束") << 1;
        QTest::newRow("user removed from the meeting")
            << false << true << QStringLiteral("您已被移出会议") << 0;
        QTest::newRow("technical reason") << false << true << QStringLiteral("SDK_ERR_REMOVED") << 0;
    }
    // Covers both leave slots with and without a reason. Guests are logged out of the SDK,
    // signed-in users are not, and a reason must be shown to either.
    void meetingOrWaitingRoomLeft()
    {
        QFETCH(bool, waitingRoom);
        QFETCH(bool, signedIn);
        QFETCH(QString, result);
        QFETCH(int, logouts);
        MainWindow* w = makeLoneWindow();
        baseValues->isLogin = signedIn;
        MeetingEngineControl::reset();
        std::shared_ptr<SeenModal> seen = result.isEmpty() ? nullptr : acceptModal();
        if (waitingRoom)
            w->wmLeaveWaitingRoomCompleteSlot(result);
        else
            w->wmLeaveMeetingCompleteSlot(result);
        QCOMPARE(MeetingEngineControl::callCount(QStringLiteral("Logout")), logouts);
        // A signed-in user who left a meeting is back on a new home screen, whyever it ended.
        QCOMPARE(visibleTopLevels<HomeScreen>().size(), !waitingRoom && signedIn ? 1 : 0);
        // The reason comes as a notice in words, never as the technical text.
        if (result.isEmpty()) {
            // Delivers what the slot may have queued before the absence of a notice is checked.
            QCoreApplication::processEvents();
            QVERIFY(visibleTopLevels<TwoBtnDlg>().isEmpty());
            return;
        }
        QTRY_VERIFY(seen->seen);
        QCOMPARE(seen->message,
                 result == QLatin1String("SDK_ERR_REMOVED") ? QStringLiteral("您已离开会议") : result);
        QCOMPARE(seen->buttons, QStringList{QStringLiteral("知道了")});
    }

    void forcedSignOutOpensStartScreenWithNotice()
    {
        MainWindow* w = makeLoneWindow();
        // Signing in again by itself would sign the other device out in turn.
        baseValues->autoLogin = QStringLiteral("1");
        auto seen = acceptModal();
        w->wmForcedLogoutCompleteSlot();
        // A plain check and no polling, so the notice must have been shown and answered by the
        // time the slot returns.
        QVERIFY(seen->seen); // the notice ran inside the slot, over the new start screen
        QCOMPARE(seen->message, QStringLiteral("您已经在其他设备登录，当前设备被登出。"));
        QCOMPARE(seen->buttons, QStringList{QStringLiteral("确定")});
        const QList<SplashSelect*> screens = visibleTopLevels<SplashSelect>();
        QCOMPARE(screens.size(), 1);
        QCOMPARE(seen->parent, screens.first());
        // Waits until the start screen has begun its SDK start-up. Only then does the absence of a
        // sign-in screen show that the remembered automatic sign-in was held back.
        QTRY_VERIFY(MeetingEngineControl::callCount(QStringLiteral("Initialize")) > 0);
        QVERIFY(screens.first()->isVisible());
        QVERIFY(visibleTopLevels<AccountLogin>().isEmpty());
    }

    void invitationClosesTheEarlierDialog()
    {
        MainWindow* w = makeWindow();
        QSignalSpy close(w, &MainWindow::closeShareMeetingSignal);
        // The close signal is expected exactly once per invitation, so that dialogs do not pile up
        // when the user invites again.
        w->wmShareToMeetingCompleteSlot(QStringLiteral("{\"meeting_code\":\"123456789\"}"));
        QCOMPARE(close.count(), 1);
    }

    // Closing a start screen with the SDK idle ends the program: the main window closes.
    void closingStartScreenClosesMainWindow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("mainWindowCloses");
        QTest::newRow("SDK not initialised") << 0 << true;
        QTest::newRow("SDK initialised, idle") << 1 << true;
        QTest::newRow("in a meeting") << 4 << false;
    }
    void closingStartScreenClosesMainWindow()
    {
        QFETCH(int, status);
        QFETCH(bool, mainWindowCloses);
        MainWindow* w = makeLoneWindow();
        // Also one opened by another screen (through the navigator), not by the main window
        // itself.
        auto* other = static_cast<SplashSelect*>(Navigator::instance()->startScreen());
        other->show();
        // Set after the screens are open and directly before the click, since the close handler
        // decides by the status at that moment.
        WeMeetManager::instance()->setStatus(status);
        QVERIFY(w->isVisible());
        // The message is expected, not just hidden: Qt Test fails the row if it is not printed, so
        // this also proves that the close event ran.
        if (mainWindowCloses)
            QTest::ignoreMessage(QtDebugMsg, "closeEvent");
        other->onCloseBtnClicked();
        QCOMPARE(!w->isVisible(), mainWindowCloses);
        if (!mainWindowCloses)
            w->close();
    }

    // The second copy's ending. It never waits for a person: a link that did not get through
    // ends it without any window; only a plain launch with nothing to raise shows a notice,
    // and that one goes by itself (nobody answers it here).
    void secondCopyEnding_data()
    {
        QTest::addColumn<quint64>("window");
        QTest::addColumn<QString>("runningCopy"); // none | answers | busy (its thread does not read)
        QTest::addColumn<bool>("withLink");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("notice");
        // Raising the window settles the exit code as 1 even though no server is there to take the
        // link.
        QTest::newRow("running copy's window found") << quint64(77) << "none" << true << 1 << false;
        QTest::newRow("no window, link not taken") << quint64(0) << "none" << true << -1 << false;
        QTest::newRow("no window, running copy busy") << quint64(0) << "busy" << true << -1 << false;
        QTest::newRow("no window, no link") << quint64(0) << "none" << false << -1 << true;
        // In a meeting only the engine's windows are open; the running copy takes the link
        // and asks about it itself, so a notice from here would be a second answer.
        QTest::newRow("no window, link taken") << quint64(0) << "answers" << true << 1 << false;
    }
    // Calls handOverToRunningCopy in this process with a faked window search and a chosen state of
    // the running copy, then checks the exit code, the windows searched and raised, and whether a
    // notice was shown.
    void secondCopyEnding()
    {
        QFETCH(quint64, window);
        QFETCH(QString, runningCopy);
        QFETCH(bool, withLink);
        QFETCH(int, exitCode);
        QFETCH(bool, notice);
        // The second copy's waits block its thread, so the running copy's end answers
        // from a thread of its own; a busy one is served by this (blocked) thread.
        QThread runningCopyThread;
        // Lives in the other thread, so calls invoked on it run there. The server is created and
        // deleted that way, because its sockets must be handled by the thread that owns them.
        QObject inRunningCopy;
        ZQMeetingServer* server = nullptr;
        std::unique_ptr<ZQMeetingServer> busy;
        if (runningCopy == "answers") {
            inRunningCopy.moveToThread(&runningCopyThread);
            runningCopyThread.start();
            QMetaObject::invokeMethod(
                &inRunningCopy,
                [&server] {
                    server = new ZQMeetingServer;
                    server->startServer();
                },
                Qt::BlockingQueuedConnection);
        } else if (runningCopy == "busy") {
            // Listens on the test's own thread, which is blocked during the hand-over: a
            // connection can be made, but nobody reads it.
            busy = std::make_unique<ZQMeetingServer>();
            QVERIFY(busy->startServer());
        }
        // Runs on every way out, including a failed check. Being declared after the thread, it is
        // destroyed first, so the server is deleted in its thread and the thread stopped before
        // the QThread object goes; destroying a running one aborts the program.
        auto stopRunningCopy = qScopeGuard([&] {
            if (runningCopy != "answers")
                return;
            QMetaObject::invokeMethod(
                &inRunningCopy, [&server] { delete server; }, Qt::BlockingQueuedConnection);
            runningCopyThread.quit();
            runningCopyThread.wait();
        });
        FakeWindowFinder finder;
        finder.window = window;
        WindowFinder::setInstance(&finder);
        baseValues->versionName = QStringLiteral("澄屿云会议测试");
        const int defaultWait = ZQMeetingClient::waitTimeout();
        // Shortens the client's wait to 500 ms, so that the rows without an answer finish quickly.
        // The earlier value is put back afterwards, as the setting is shared.
        ZQMeetingClient::setWaitTimeout(500);
        // Looks at the dialog that opens and answers none; it stops looking soon after.
        std::shared_ptr<SeenModal> seen = answerModal([](QDialog*) {}, 2000);
        // Writable arrays, because argv is an array of char* and string literals may not be passed
        // as such.
        char arg0[] = "zqmeeting";
        char arg1[] = "zqmeet://j?meetingCode=1";
        char* argv[] = {arg0, arg1, nullptr};
        // The link is always in argv; an argument count of 1 hides it and makes this a plain
        // launch.
        const int code = handOverToRunningCopy(withLink ? 2 : 1, argv);
        // The finder is a local object, so it is withdrawn before the checks, any of which may
        // return and leave a dangling pointer behind.
        WindowFinder::setInstance(nullptr);
        ZQMeetingClient::setWaitTimeout(defaultWait);
        QCOMPARE(code, exitCode);
        // The search uses the display name from baseValues, which was changed above to show that
        // no fixed title is used.
        QCOMPARE(finder.searched, QStringList{QStringLiteral("澄屿云会议测试")});
        QCOMPARE(finder.raised, window ? QList<quint64>{window} : QList<quint64>());
        QCOMPARE(seen->seen, notice);
        if (notice) {
            QCOMPARE(seen->message, QStringLiteral("澄屿云会议已经在运行！"));
            QCOMPARE(seen->buttons, QStringList{QStringLiteral("确定")});
        }
        QVERIFY(visibleTopLevels<TwoBtnDlg>().isEmpty());
    }
};

// Written out instead of using QTEST_MAIN, as the application needs settings of its own before the
// tests run.
int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    QApplication app(argc, argv);
    // The tests close every window again and again; with the default setting, closing the last one
    // would ask the application to quit and could end later event loops early.
    app.setQuitOnLastWindowClosed(false);
    TestMainWindow t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_mainwindow.moc"
