// The meeting engine's windows stay usable while the client shows application-modal
// screens: with plain widgets and a modal exec() first (unmarked, the click is lost), then
// with the engine's own waiting room and screen-cast view under the real join dialog.

#include "basefunctions.h"
#include "enginecontrol.h"
#include "joinmeeting.h"
#include "modalityexemption.h"
#include "toplevelwidgets.h"
#include "wemeetmanager.h"

#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace Engine = MeetingEngineControl;

namespace {

// A click as the window system delivers it: through the window, where Qt drops the input
// of windows that a modal window blocks.
void systemClick(QPushButton* button)
{
    QWindow* window = button->window()->windowHandle();
    QVERIFY(window);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(button->window(), button->rect().center()));
}

// A top-level window with one button, standing in for an engine window.
struct ButtonWindow {
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("离开"), &window);
    int clicks = 0;
    ButtonWindow()
    {
        window.resize(200, 100);
        button->setGeometry(20, 20, 120, 40);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
};

} // namespace

class TestModalityExemption : public QObject {
    Q_OBJECT

    static void startEngineWithWindows()
    {
        Engine::reset();
        Engine::setHeadless(false);
        QSignalSpy initialized(WeMeetManager::instance(), &WeMeetManager::OnSDKInitializeFinishSignal);
        WeMeetManager::instance()->initialize(QStringLiteral("sdk"), QStringLiteral("token"),
                                              QDir::tempPath(), QStringLiteral("澄屿云会议"));
        QVERIFY(initialized.wait(5000));
    }

private slots:
    void initTestCase() { baseValues = new BaseValues; }

    void plainWindowsUnderAModalExec_data()
    {
        QTest::addColumn<bool>("exempt");
        QTest::addColumn<bool>("fromChild"); // the click goes to a dialog parented to the window
        QTest::addColumn<int>("clicks");
        // Without the mark the click is lost, as the engine's buttons were.
        QTest::newRow("ordinary window") << false << false << 0;
        QTest::newRow("exempt window") << true << false << 1;
        QTest::newRow("dialog of an exempt window") << true << true << 1;
    }
    void plainWindowsUnderAModalExec()
    {
        QFETCH(bool, exempt);
        QFETCH(bool, fromChild);
        QFETCH(int, clicks);
        ButtonWindow engine;
        if (exempt)
            exemptFromApplicationModality(&engine.window);
        QCOMPARE(isExemptFromApplicationModality(&engine.window), exempt);
        engine.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&engine.window));
        // The engine's own prompt, parented to its window.
        QDialog prompt(&engine.window);
        auto* promptButton = new QPushButton(QStringLiteral("确定"), &prompt);
        promptButton->setGeometry(10, 10, 100, 30);
        int promptClicks = 0;
        connect(promptButton, &QPushButton::clicked, [&] { ++promptClicks; });
        if (fromChild) {
            prompt.show();
            QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        }

        QDialog clientScreen;
        clientScreen.setWindowModality(Qt::ApplicationModal);
        QTimer::singleShot(0, &clientScreen, [&] {
            QVERIFY(clientScreen.isVisible());
            systemClick(fromChild ? promptButton : engine.button);
            clientScreen.accept();
        });
        QCOMPARE(clientScreen.exec(), int(QDialog::Accepted));
        QCOMPARE(fromChild ? promptClicks : engine.clicks, clicks);
    }

    // The engine's waiting room under the real join dialog: the engine marks its windows,
    // so 「离开等候室」 answers.
    void waitingRoomCanBeLeftUnderTheJoinDialog()
    {
        WeMeetManager* bridge = WeMeetManager::instance();
        startEngineWithWindows();
        Engine::setWaitingRoom(QStringLiteral("800100300"), true);
        bridge->joinMeeting(QStringLiteral("800100300"), QStringLiteral("访客"), false, false, QString());
        QTRY_COMPARE(Engine::engineState(), QStringLiteral("waitingRoom"));
        QTRY_VERIFY(Engine::meetingWindow() && Engine::meetingWindow()->isVisible());
        QWidget* room = Engine::meetingWindow();
        QVERIFY(isExemptFromApplicationModality(room));
        auto* leave = room->findChild<QPushButton*>(QStringLiteral("pBtnLeaveWaitingRoom"));
        QVERIFY(leave);

        QSignalSpy left(bridge, &WeMeetManager::OnLeaveWaitingRoomFinishSignal);
        QPointer<JoinMeeting> dialog = new JoinMeeting(QString(), QString(), nullptr);
        dialog->show();
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        systemClick(leave);
        QTRY_COMPARE(left.count(), 1);
        QCOMPARE(Engine::engineState(), QStringLiteral("initialized"));
        delete dialog;
        bridge->uninitialize();
    }

    // The engine's screen-cast view under an application-modal client screen: its 「关闭」.
    void screenCastViewClosesUnderAModalScreen()
    {
        WeMeetManager* bridge = WeMeetManager::instance();
        startEngineWithWindows();
        bridge->showScreenCastView();
        QTRY_VERIFY(Engine::screenCastView() && Engine::screenCastView()->isVisible());
        QPointer<QWidget> cast = Engine::screenCastView();
        QVERIFY(isExemptFromApplicationModality(cast));
        auto* close = cast->findChild<QPushButton*>(QStringLiteral("pBtnCastClose"));
        QVERIFY(close);
        QPointer<JoinMeeting> dialog = new JoinMeeting(QString(), QString(), nullptr);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        systemClick(close);
        QTRY_VERIFY(!cast || !cast->isVisible());
        delete dialog;
        bridge->uninitialize();
    }
};

QTEST_MAIN(TestModalityExemption)
#include "tst_modalityexemption.moc"
