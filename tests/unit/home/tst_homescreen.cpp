// The home screen through its real widgets against a scripted local server and the
// headless meeting engine: the list and its three states, joining through the admission
// checks, the quick meeting, closing, the link check, the activity page and signing out.

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include "basefunctions.h"
#include "basevalues.h"
#include "enginecontrol.h"
#include "homescreen.h"
#include "hometestutil.h"
#include "httptestserver.h"
#include "modalanswer.h"
#include "mtgitem.h"
#include "rowmenu.h"
#include "sharemeeting.h"
#include "snackbar.h"
#include "testrecords.h"
#include "tmmtgdeletehttp.h"
#include "tmmtgqueryhttp.h"
#include "toplevelwidgets.h"
#include "twobtndlg.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"

// Lets a whole scripted answer be a column of the data tables; QFETCH takes it out of a QVariant,
// which needs the declared type.
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

// Used both to set a route and to look up what was recorded, so the scripted path and the checked
// path cannot drift apart.
const QByteArray kQueryPath = "/tencent-meeting/meeting/queryMeeting";
const QByteArray kSummaryPath = "/tencent-meeting/meeting/meetingSummary";
const QByteArray kApprovePath = "/tencent-meeting/activity/checkActivityApprove";
const QByteArray kCreatePath = "/tencent-meeting/meeting/createMeeting";
const QByteArray kDeletePath = "/tencent-meeting/meeting/deleteMeeting";
const QByteArray kInvitePath = "/tencent-meeting/meeting/invitationMessage";
const QByteArray kActDetailPath = "/interact/activityManageApi/getActivityInfoByMeetingIds";

using Engine = MeetingEngineControl::Operation;

// A good summary in which just the meeting type varies, since that decides whether approval is
// asked. The join link is the one joinChain() later expects in the engine's join record.
ScriptedResponse summaryOf(const QString& type)
{
    return ScriptedResponse::success(QJsonObject{
        {"meetingId", "mid-1"}, {"meetingType", type}, {"joinUrl", "https://join.example/900100200"}});
}

// Carries both page addresses whatever the code is. A test that gets the right page therefore
// shows that the code picked it, not that it was the one address present.
ScriptedResponse refusal(const QString& code)
{
    return ScriptedResponse::failure(code, QStringLiteral("未通过"),
                                     QJsonObject{{"activityShortUrl", "http://sim.example/register/1"},
                                                 {"signatureUrl", "http://sim.example/sign/1"},
                                                 {"signatureId", "sig-1"}});
}

// Gives the text of the first visible button found, so in a notice with one visible button it is
// that button's text. Hidden buttons are passed over; without a visible one the result is a null
// string.
QString rightButtonText(QWidget* dialog)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->isVisible())
            return b->text();
    }
    return QString();
}

} // namespace

namespace {

// Counts the log lines about replies that came after their time-out. This tells the test that the
// late answer has really arrived, so that it does not check for missing effects too early.
int lateReplies = 0;
// Set when countLateReplies() is installed; it receives the other messages and is put back at the
// end of the test.
QtMessageHandler previousHandler = nullptr;

// Swallows the line it counts and passes the others to the handler that was there before. That one
// belongs to QtTest, so ignoreMessage() keeps working while this handler is installed.
void countLateReplies(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("reply after its time-out was reported, not used")))
        ++lateReplies;
    else if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// One server and one initialised engine serve the whole class. init() gives each test a fresh
// record, no routes and a signed-in engine; the test then opens its own screen, and cleanup()
// removes what is left of it. Tests set their routes and record fields before they open the
// screen, because it sends its list request on its own.
class HomeScreenTest : public QObject {
    Q_OBJECT

public slots:
    // Stands in for the browser: QDesktopServices calls it by its name, so it has to stay a slot
    // with a QUrl argument. It is not among the private slots, which QtTest runs as tests.
    void captureUrl(const QUrl& url) { openedUrls << url; }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndFirstLoad();
    void listLoad_data();
    void listLoad();
    void queryResultForms_data();
    void queryResultForms();
    void queryTimesOut();
    void scrollBarOnHover();

    void joinChain_data();
    void joinChain();
    void joinRefusedBySdkKeepsScreen();
    void joinNeverReportedStopsOverlay();
    void approvalPassedJoinsWithoutSecondCheck();
    void joinFromListUsesRememberedDevices_data();
    void joinButtonKeepsFocusThroughListLoad();
    void joinFromListUsesRememberedDevices();

    void quickMeeting_data();
    void quickMeeting();
    void closeMeeting_data();
    void closeMeeting();
    void invitationRequest();
    void lateAnswerAfterTimeOut_data();
    void lateAnswerAfterTimeOut();
    void activityPage_data();
    void activityPage();

    void linkCheck_data();
    void linkCheck();
    void linkOnFirstLoadAndAgain();
    void burstOfLinksForAnotherAccountShowsOneNotice();

    void signOut_data();
    void signOut();
    void closeButtonSignsOutOfSdk();
    void forcedSignOutEndsScreen();
    void screenCast();

private:
    // Sets the list route, shows the screen and returns after the first load. The default answer
    // is an empty list, for tests that need no row.
    void openHome(const ScriptedResponse& list = ScriptedResponse::success(QJsonArray{}));
    void ensureSignedIn();
    mtgItem* firstRow() const;
    WaitingSpinnerWidget* spinner() const { return home->findChild<WaitingSpinnerWidget*>(); }
    QString toastText() const;
    QAction* rowEntry(const QString& text) const;

    HttpTestServer server;
    QTemporaryDir sdkData;
    // The screen deletes itself when it closes, and the QPointer then turns null. Tests wait for
    // home.isNull() as the sign that the screen has ended.
    QPointer<HomeScreen> home;
    // Web addresses the program tried to open, in order; emptied by init().
    QList<QUrl> openedUrls;
};

void HomeScreenTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    QVERIFY(server.start());
    baseValues = new BaseValues;
    MeetingEngineControl::setHeadless(true);
    // Both schemes go to captureUrl(), so a test run opens no browser and can check the address
    // instead.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "captureUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "captureUrl");

    // The spy exists before initialize() is called, so the signal is caught even if it comes at
    // once.
    QSignalSpy ready(WeMeetManager::instance(), &WeMeetManager::OnSDKInitializeFinishSignal);
    WeMeetManager::instance()->initialize("sdk-id", "sdk-token", sdkData.path(), "ZQMeeting");
    QVERIFY(ready.wait(5000));
}

// Brings the engine to "signedIn" from where the test before left it: a joined meeting is left
// first, and a login follows if the state is still another, for example after a sign-out test.
void HomeScreenTest::ensureSignedIn()
{
    if (MeetingEngineControl::engineState() == QLatin1String("inMeeting"))
        MeetingEngineControl::leaveFromMeeting();
    if (MeetingEngineControl::engineState() != QLatin1String("signedIn")) {
        QSignalSpy signedIn(WeMeetManager::instance(), &WeMeetManager::OnLoginFinishSignal);
        WeMeetManager::instance()->login();
        QVERIFY(signedIn.wait(5000));
        // The signal's first argument is expected to be empty for a login that worked; other text
        // would show up in the failure report.
        QCOMPARE(signedIn.at(0).at(0).toString(), QString());
    }
}

// Assigns fresh values into the existing record instead of making a new one, so pointers to it
// stay valid. The fields then describe a signed-in user; a test that needs something else changes
// it before opening the screen.
void HomeScreenTest::init()
{
    *baseValues = BaseValues();
    baseValues->versionName = QStringLiteral("澄屿云会议");
    baseValues->serviceUrl = server.baseUrl();
    baseValues->gatewayTenantInfo = QStringLiteral("tenant-1");
    baseValues->gatewayAccessToken = QStringLiteral("gw-token");
    baseValues->serviceAccessToken = QStringLiteral("svc-token");
    baseValues->accessToken = QStringLiteral("ent-token");
    baseValues->enterpriseApiUrl = QStringLiteral("http://ent.example/api");
    baseValues->ssoUrl = QStringLiteral("zqsso://login?id_token=");
    baseValues->idToken = QStringLiteral("id-token-1");
    // Rows built with "u-host" as host belong to the signed-in user; rows with "someone" or "x"
    // have another host. The tests for closing and changing a meeting use the first kind.
    baseValues->tmUserId = QStringLiteral("u-host");
    baseValues->tmPersonName = QStringLiteral("张三");
    baseValues->micOn = QStringLiteral("True");
    baseValues->cameraOn = QStringLiteral("False");
    // Company and user name are what linkCheck() compares a link with, and the phone and country
    // code below serve the same purpose.
    baseValues->companyCode = QStringLiteral("C100");
    baseValues->userName = QStringLiteral("alice");
    baseValues->phone = QStringLiteral("13800000000");
    baseValues->mobileCountryCode = QStringLiteral("+86");
    baseValues->isLogin = true;

    server.clearRequests();
    server.clearRoutes();
    // A path without a route of its own gets an HTML answer, so a request the test did not plan
    // for is still answered and recorded.
    server.setFallback(ScriptedResponse::html());
    openedUrls.clear();
    // Tests read callCount() and lastJoinRecord() as if counting started here, so the reset has to
    // come before the test acts. The login follows it, since the engine must be signed in when the
    // screen opens.
    MeetingEngineControl::reset();
    ensureSignedIn();
}

void HomeScreenTest::cleanup()
{
    // Does nothing if the screen has already closed and deleted itself, as the pointer is null
    // then.
    delete home;
    // A test that failed half-way may leave a dialog open, which would block the input of the next
    // test. Dialogs are closed from the top one down.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        QCoreApplication::processEvents();
        // A dialog that is still active after close() would keep this loop running for ever, so
        // the loop gives up on it.
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}

void HomeScreenTest::openHome(const ScriptedResponse& list)
{
    // The route must be there before the screen exists, as the screen asks for the list without
    // being told to.
    server.setRoute("POST", kQueryPath, list);
    home = new HomeScreen;
    home->show();
    // The list query is request number 1, so the first request a test causes is number 2. Waiting
    // for the spinner as well makes sure that the answer has been handled and the screen can take
    // clicks.
    QVERIFY(server.waitForRequestCount(1));
    QTRY_VERIFY(!spinner()->isSpinning());
}

// Null when the list has no widget or no row yet, so callers that need a row check the result
// first.
mtgItem* HomeScreenTest::firstRow() const
{
    auto* list = home->findChild<QScrollArea*>("scMtgList");
    return list && list->widget() ? list->widget()->findChild<mtgItem*>() : nullptr;
}

// Empty both without a toast and after the screen has gone, so it can be polled while the screen
// may be closing.
QString HomeScreenTest::toastText() const
{
    auto* toast = home ? home->findChild<Snackbar*>() : nullptr;
    return toast ? toast->text() : QString();
}

QAction* HomeScreenTest::rowEntry(const QString& text) const
{
    mtgItem* row = firstRow();
    return row ? rowMenuEntry(row, text) : nullptr;
}

// ---- the form and the list -------------------------------------------------------------

void HomeScreenTest::formAndFirstLoad()
{
    openHome();
    QCOMPARE(home->size(), QSize(395, 687));
    QCOMPARE(home->windowTitle(), QStringLiteral("澄屿云会议"));
    QVERIFY(home->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(home->windowModality(), Qt::ApplicationModal);
    // The window type bits are masked out, which leaves just the hints to compare.
    QCOMPARE(home->windowFlags() & ~Qt::WindowType_Mask, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                                             Qt::WindowMinimizeButtonHint |
                                                             Qt::WindowMaximizeButtonHint);
    QStringList labels;
    for (const char* role : {"btnMtgJoin", "btnMtgQuick", "btnMtgCreate", "btnMtgCast"}) {
        auto* b = home->findChild<QPushButton*>(role);
        QVERIFY2(b, role);
        QCOMPARE(b->size(), QSize(50, 50));
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    }
    // The captions under the buttons are separate labels that share one object name, so their
    // texts are collected and searched without regard to order. The title is one of them.
    for (QLabel* l : home->findChildren<QLabel*>("messageQLabel"))
        labels << l->text();
    for (const char* t : {"澄屿云会议", "加入会议", "快速会议", "预定会议", "无线投屏"})
        QVERIFY2(labels.contains(QString::fromUtf8(t)), t);

    // The list is asked for with the gateway token. The summary and approval requests checked in
    // joinChain() carry the service token instead, so the two must not be swapped.
    const RecordedRequest r = server.requests().first();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, kQueryPath);
    QCOMPARE(r.queryValue("tenant_info"), QStringLiteral("tenant-1"));
    QCOMPARE(r.header("Authorization"), QByteArray("gw-token"));
}

void HomeScreenTest::listLoad_data()
{
    QTest::addColumn<ScriptedResponse>("answer");
    QTest::addColumn<QString>("state"); // "list", "empty" or a toast text

    const QJsonArray two{meetingJson(localTime(2022, 1, 24, 9), 30, "900100200", "mid-1", "晨会", "u-host"),
                         meetingJson(localTime(2022, 1, 25, 9), 30, "900100201", "mid-2", "周会", "x")};
    QTest::newRow("meetings") << ScriptedResponse::success(two) << "list";
    QTest::newRow("no meetings") << ScriptedResponse::success(QJsonArray{}) << "empty";
    // A null result counts as "no meetings" and not as an error: the notice for an empty list
    // appears, without a toast.
    QTest::newRow("result null") << ScriptedResponse::success(QJsonValue::Null) << "empty";
    QTest::newRow("service message") << ScriptedResponse::failure("E1", "服务繁忙，请稍后再试")
                                     << "服务繁忙，请稍后再试";
    // A status of 500 brings no message of the service, so the screen shows a fixed text of its
    // own.
    QTest::newRow("server error") << ScriptedResponse::html(500) << "服务器暂时无法处理请求，请稍后重试";
}

void HomeScreenTest::listLoad()
{
    QFETCH(ScriptedResponse, answer);
    QFETCH(QString, state);
    openHome(answer);
    auto* list = home->findChild<QScrollArea*>("scMtgList");
    auto* empty = home->findChild<QWidget*>("emptyWidget");
    // Whichever of the three appears ends the wait, and the lines below check which one it is. A
    // wrong state then fails with a clear comparison rather than with a time-out.
    QTRY_VERIFY(list->isVisible() || empty->isVisible() || !toastText().isEmpty());
    QCOMPARE(list->isVisible(), state == "list");
    QCOMPARE(empty->isVisible(), state == "empty");
    if (state == "empty")
        QCOMPARE(home->findChild<QLabel*>("tipQLabel")->text(), QStringLiteral("暂无会议记录 ~"));
    if (state == "list")
        QCOMPARE(list->widget()->findChildren<mtgItem*>().size(), 2);
    // In the remaining rows the state column holds the toast text itself.
    if (state != "list" && state != "empty")
        QCOMPARE(toastText(), state);
    QVERIFY(home->isEnabled());
}

void HomeScreenTest::queryResultForms_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("told");
    QTest::newRow("empty array") << "[]"
                                 << "empty"
                                 << "";
    // Valid JSON that is not an array is neither a list nor an error here: no list, no notice and
    // no toast.
    QTest::newRow("object") << R"({"total":0})"
                            << "nothing"
                            << "";
    // The leading "error:" is cut off, and just the text behind it is shown to the user.
    QTest::newRow("time-out text") << "error:请求超时"
                                   << "toast"
                                   << "请求超时";
    // The bare name of a network error is turned into a sentence the user can act on, while the
    // service's own message in the next row is shown unchanged.
    QTest::newRow("network name") << "ConnectionRefusedError"
                                  << "toast"
                                  << "无法连接服务器，请检查网络后重试";
    QTest::newRow("service message") << "登录已过期"
                                     << "toast"
                                     << "登录已过期";
}

void HomeScreenTest::queryResultForms()
{
    QFETCH(QString, result);
    QFETCH(QString, state);
    QFETCH(QString, told);
    openHome();
    // openHome() has just loaded an empty list, so the notice is already visible. It is hidden
    // first, so that its state afterwards comes from the result passed to the slot.
    home->findChild<QWidget*>("emptyWidget")->hide();
    home->tmMtgQueryResultSlot(result);
    QCOMPARE(home->findChild<QWidget*>("emptyWidget")->isVisible(), state == "empty");
    QVERIFY(!home->findChild<QScrollArea*>("scMtgList")->isVisible());
    QCOMPARE(toastText(), told);
}

void HomeScreenTest::queryTimesOut()
{
    // The server takes the request and never answers, so just the time-out can end the load.
    server.setRoute("POST", kQueryPath, ScriptedResponse::silent());
    home = new HomeScreen;
    // Shortened before show(), so that the 200 ms already hold for the first request and the test
    // need not wait for the normal limit.
    home->findChild<TmMtgQueryHttp*>()->setTimeoutInterval(200);
    home->show();
    QVERIFY(server.waitForRequestCount(1));
    QVERIFY(spinner()->isSpinning());
    QCOMPARE(spinner()->tips(), QStringLiteral("正在加载会议列表..."));
    QVERIFY(!home->isEnabled());
    QTRY_COMPARE(toastText(), QStringLiteral("请求超时"));
    QVERIFY(!spinner()->isSpinning());
    QVERIFY(home->isEnabled());
    // After a failed load it is not known whether there are meetings, so neither the list nor the
    // "no meetings" notice may appear.
    QVERIFY(!home->findChild<QScrollArea*>("scMtgList")->isVisible());
    QVERIFY(!home->findChild<QWidget*>("emptyWidget")->isVisible());
}

void HomeScreenTest::scrollBarOnHover()
{
    openHome(ScriptedResponse::success(
        QJsonArray{meetingJson(localTime(2022, 1, 24, 9), 30, "1", "a", "m", "x")}));
    auto* list = home->findChild<QScrollArea*>("scMtgList");
    QTRY_VERIFY(list->isVisible());
    // The events are sent straight to the list, so the result does not depend on where the real
    // mouse pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(list, &enter);
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list, &leave);
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list->verticalScrollBar()->objectName(), QStringLiteral("shareInfoQScrollBar"));
}

// ---- joining a listed meeting ----------------------------------------------------------

void HomeScreenTest::joinChain_data()
{
    QTest::addColumn<ScriptedResponse>("summary");
    QTest::addColumn<ScriptedResponse>("approval");
    QTest::addColumn<bool>("approvalAsked");
    QTest::addColumn<QString>("outcome"); // "join", "page:<url>" or "notice:<text>"

    // Placeholder for rows in which approval must not be asked. The route is set all the same, so
    // an unwanted request would be recorded and counted.
    const ScriptedResponse none = ScriptedResponse::html();
    const QString reg = "page:http://sim.example/register/1", sign = "page:http://sim.example/sign/1";
    const QString failed = "notice:入会认证失败！";
    // A summary that fails, whether refused or with a server error, lets the join go ahead and
    // skips the approval.
    QTest::newRow("summary refused: join")
        << ScriptedResponse::failure("E", "会议不存在") << none << false << "join";
    QTest::newRow("summary server error: join") << ScriptedResponse::html(500) << none << false << "join";
    QTest::newRow("quick meeting: join") << summaryOf("快速会议") << none << false << "join";
    QTest::newRow("activity, admitted")
        << summaryOf("活动系统") << ScriptedResponse::success(true) << true << "join";
    QTest::newRow("scheduled, admitted")
        << summaryOf("预约会议") << ScriptedResponse::success(true) << true << "join";
    QTest::newRow("001") << summaryOf("活动系统") << refusal("001") << true << reg;
    QTest::newRow("002") << summaryOf("活动系统") << refusal("002") << true << reg;
    QTest::newRow("005") << summaryOf("活动系统") << refusal("005") << true << reg;
    QTest::newRow("006") << summaryOf("预约会议") << refusal("006") << true << sign;
    QTest::newRow("007") << summaryOf("活动系统") << refusal("007") << true << sign;
    QTest::newRow("030") << summaryOf("活动系统") << refusal("030") << true << sign;
    QTest::newRow("010") << summaryOf("活动系统") << refusal("010") << true
                         << "notice:当前手机号/账号未在参会名单，无法加入会议！";
    QTest::newRow("111") << summaryOf("预约会议") << refusal("111") << true << "notice:当前会议号已失效！";
    QTest::newRow("004") << summaryOf("活动系统") << refusal("004") << true << failed;
    QTest::newRow("999") << summaryOf("活动系统") << refusal("999") << true << failed;
    // The same server error that lets a join through at the summary stops it here: an approval
    // that cannot be obtained counts as refused.
    QTest::newRow("approval server error")
        << summaryOf("活动系统") << ScriptedResponse::html(500) << true << failed;
}

// Clicks the join button of a listed meeting and follows the requests to one of three ends: the
// meeting is joined and the screen closes, the approval screen is asked for with a page, or a
// notice is shown. In the last two the screen stays and no join reaches the engine.
void HomeScreenTest::joinChain()
{
    QFETCH(ScriptedResponse, summary);
    QFETCH(ScriptedResponse, approval);
    QFETCH(bool, approvalAsked);
    QFETCH(QString, outcome);

    server.setRoute("GET", kSummaryPath, summary);
    server.setRoute("POST", kApprovePath, approval);
    openHome(ScriptedResponse::success(
        QJsonArray{meetingJson(localTime(2022, 1, 24, 9), 30, "900100200", "mid-1", "晨会", "u-host")}));
    QSignalSpy approvalScreen(home.data(), &HomeScreen::activityApproveRequiredSignal);
    std::shared_ptr<ModalAnswer> notice;
    QString noticeButton;
    // The notice is modal and holds up its caller until it is answered, so the answer has to be
    // arranged before the click that leads to it.
    if (outcome.startsWith("notice:")) {
        notice = answerNextModal([&](QWidget* w) {
            noticeButton = rightButtonText(w);
            clickModalButton(w, "defaultQPushButton");
        });
        if (outcome == "notice:入会认证失败！") {
            // The log line names the error. With status 200 it is the code in the body, for
            // example "004"; with status 500 it is the name of the network error. ignoreMessage()
            // also fails the test if the line never comes.
            const QString code = approval.status == 200
                                     ? QJsonDocument::fromJson(approval.body)["errorCode"].toString()
                                     : QStringLiteral("error:InternalServerError");
            QTest::ignoreMessage(QtDebugMsg, QStringLiteral("入会认证失败，error：%1").arg(code).toUtf8());
        }
    }

    mtgItem* row = firstRow();
    QVERIFY(row);
    QTest::mouseClick(row->findChild<QPushButton*>("defaultSmallQPushButton"), Qt::LeftButton);
    QVERIFY(server.waitForRequestCount(2));
    // value(0) gives an empty request if none was recorded, so the comparisons below fail in the
    // normal way instead of reading past the end of the list.
    const RecordedRequest s = requestsTo(server, kSummaryPath).value(0);
    QCOMPARE(s.queryValue("meetingCode"), QStringLiteral("900100200"));
    QCOMPARE(s.queryValue("access_token"), QStringLiteral("svc-token"));

    if (outcome == "join") {
        QTRY_VERIFY(home.isNull());
        const MeetingEngineControl::JoinRecord j = MeetingEngineControl::lastJoinRecord();
        QVERIFY(j.valid);
        QCOMPARE(j.meetingCode, QStringLiteral("900100200"));
        QCOMPARE(j.nickname, QStringLiteral("张三"));
        // Microphone on and camera off are the values init() put into the record as "True" and
        // "False"; since they differ, swapped arguments would be noticed.
        QCOMPARE(j.micOn, true);
        QCOMPARE(j.cameraOn, false);
        // A failed summary empties the join link; a good one hands it on.
        QCOMPARE(j.joinUrl, summary.status == 200 && summary.body.contains("\"success\":true")
                                ? QStringLiteral("https://join.example/900100200")
                                : QString());
        QCOMPARE(baseValues->joinMeetingCode, QStringLiteral("900100200"));
    } else if (outcome.startsWith("page:")) {
        QVERIFY(approvalScreen.wait(5000));
        // mid(5) cuts off "page:", and mid(7) in the branch below cuts off "notice:".
        QCOMPARE(approvalScreen.at(0).at(0).toString(), outcome.mid(5));
    } else {
        QTRY_VERIFY(notice->answered);
        QCOMPARE(notice->message, outcome.mid(7));
        QCOMPARE(noticeButton, QStringLiteral("确定"));
    }
    if (outcome != "join") {
        QVERIFY(home);
        QVERIFY(!MeetingEngineControl::lastJoinRecord().valid);
        // The screen is disabled while the checks run and must come back, or the user could not
        // try again.
        QTRY_VERIFY(home->isEnabled());
    }

    const QList<RecordedRequest> asked = requestsTo(server, kApprovePath);
    // The exact number matters: a second approval request for one click would fail here as well as
    // a missing one.
    QCOMPARE(asked.size(), approvalAsked ? 1 : 0);
    if (approvalAsked) {
        const QJsonObject body = asked.first().jsonBody();
        QCOMPARE(body.value("meetingId").toString(), QStringLiteral("mid-1"));
        QCOMPARE(body.value("telephone").toString(), QStringLiteral("13800000000"));
        QCOMPARE(body.value("mobileCountryCode").toString(), QStringLiteral("+86"));
        QCOMPARE(asked.first().header("Authorization"), QByteArray("svc-token"));
    }
}

void HomeScreenTest::joinRefusedBySdkKeepsScreen()
{
    server.setRoute("GET", kSummaryPath, summaryOf("快速会议"));
    openHome(ScriptedResponse::success(
        QJsonArray{meetingJson(localTime(2022, 1, 24, 9), 30, "900100200", "mid-1", "晨会", "u-host")}));
    // The scripted failure holds for the next join alone, which is why the second click below goes
    // through.
    MeetingEngineControl::scriptResult(Engine::JoinMeeting, 7, QStringLiteral("会议已结束"));
    auto* join = firstRow()->findChild<QPushButton*>("defaultSmallQPushButton");
    QTest::mouseClick(join, Qt::LeftButton);
    QTRY_COMPARE(toastText(), QStringLiteral("会议已结束"));
    QVERIFY(home);
    QVERIFY(home->isEnabled());
    // The code of the current meeting is recorded when a join has succeeded, not when it is tried.
    QVERIFY(baseValues->joinMeetingCode.isEmpty());

    // The next try goes through, and is answered once.
    QTest::mouseClick(join, Qt::LeftButton);
    QTRY_VERIFY(home.isNull());
    QCOMPARE(baseValues->joinMeetingCode, QStringLiteral("900100200"));
    QCOMPARE(MeetingEngineControl::callCount("JoinMeeting"), 2);
}

void HomeScreenTest::joinNeverReportedStopsOverlay()
{
    // The quick meeting keeps its overlay through the join, unlike a listed meeting, whose
    // overlay ends with the summary.
    server.setRoute("POST", kCreatePath,
                    ScriptedResponse::success(QJsonObject{{"meetingCode", "987654321"}}));
    openHome();
    // The engine records the join but never reports how it ended, so the screen has to stop
    // waiting by itself.
    MeetingEngineControl::scriptNoAnswer(Engine::JoinMeeting);
    QTest::mouseClick(home->findChild<QPushButton*>("btnMtgQuick"), Qt::LeftButton);
    QTRY_VERIFY(MeetingEngineControl::lastJoinRecord().valid);
    QVERIFY(spinner()->isSpinning());
    QCOMPARE(spinner()->tips(), QStringLiteral("正在入会..."));
    QVERIFY(!home->isEnabled());
    // The wait must be longer than the screen's own limit for a join; if that limit is raised to
    // twelve seconds or more, this number has to grow with it.
    QTRY_VERIFY_WITH_TIMEOUT(!spinner()->isSpinning(), 12000);
    QVERIFY(home);
    QVERIFY(home->isEnabled());
}

void HomeScreenTest::approvalPassedJoinsWithoutSecondCheck()
{
    server.setRoute("GET", kSummaryPath, summaryOf("活动系统"));
    server.setRoute("POST", kApprovePath, refusal("005"));
    openHome(ScriptedResponse::success(
        QJsonArray{meetingJson(localTime(2022, 1, 24, 9), 30, "900100200", "mid-1", "晨会", "u-host")}));
    QSignalSpy approvalScreen(home.data(), &HomeScreen::activityApproveRequiredSignal);
    home->joinMeetingSlot(QStringLiteral("900100200"));
    QVERIFY(approvalScreen.wait(5000));
    // Taken after the refusal. An equal count at the end shows that the join went ahead without
    // asking for the summary or the approval again.
    const int before = server.requestCount();
    // The approval screen reports the registration done.
    home->activityApproveOkSlot();
    QVERIFY(home); // queued: the join runs after this handler
    QTRY_VERIFY(home.isNull());
    QCOMPARE(MeetingEngineControl::lastJoinRecord().meetingCode, QStringLiteral("900100200"));
    QCOMPARE(server.requestCount(), before);
}

void HomeScreenTest::joinButtonKeepsFocusThroughListLoad()
{
    // The list loads under the busy overlay, which disables the screen meanwhile.
    server.setRoute("POST", kQueryPath, ScriptedResponse::success(QJsonArray{}).delayed(200));
    home = new HomeScreen;
    home->show();
    // The delayed answer keeps the overlay up long enough to be seen. Qt takes the focus from a
    // widget that becomes disabled, so the screen has to give it back when the overlay ends.
    QTRY_VERIFY(spinner()->isSpinning());
    QTRY_VERIFY(!spinner()->isSpinning());
    // What the screen gives the keyboard to whenever it is the active window.
    QCOMPARE(home->focusWidget(), home->findChild<QPushButton*>("btnMtgJoin"));
}

void HomeScreenTest::joinFromListUsesRememberedDevices_data()
{
    QTest::addColumn<QString>("mic");
    QTest::addColumn<QString>("camera");
    // The reverse of what init() puts into the record, so a value left over from there would be
    // noticed.
    QTest::newRow("mic off, camera on") << "False"
                                        << "True";
    QTest::newRow("both on") << "True"
                             << "True";
    QTest::newRow("both off") << "False"
                              << "False";
}

void HomeScreenTest::joinFromListUsesRememberedDevices()
{
    // A run in which no join dialog was opened: the record has never read the choices.
    QFETCH(QString, mic);
    QFETCH(QString, camera);
    // The choices are written to the user's file and then cleared in the record, so the values the
    // engine gets can come just from the file.
    IniFile::write(userDataFilePath(), {{"/MEETINGINFO/MICON", mic}, {"/MEETINGINFO/CAMERAON", camera}});
    baseValues->micOn.clear();
    baseValues->cameraOn.clear();
    server.setRoute("GET", kSummaryPath, summaryOf("快速会议"));
    openHome(ScriptedResponse::success(
        QJsonArray{meetingJson(localTime(2022, 1, 24, 9), 30, "900100200", "mid-1", "晨会", "u-host")}));
    mtgItem* row = firstRow();
    QVERIFY(row);
    QTest::mouseClick(row->findChild<QPushButton*>("defaultSmallQPushButton"), Qt::LeftButton);
    QTRY_VERIFY(MeetingEngineControl::lastJoinRecord().valid);
    const MeetingEngineControl::JoinRecord j = MeetingEngineControl::lastJoinRecord();
    QCOMPARE(j.micOn, mic == QLatin1String("True"));
    QCOMPARE(j.cameraOn, camera == QLatin1String("True"));
    // The file would outlast this test, and later ones could read its choices.
    QFile::remove(userDataFilePath());
}

// ---- quick meeting, close, invitation, activity page -------------------------------------

void HomeScreenTest::quickMeeting_data()
{
    QTest::addColumn<ScriptedResponse>("answer");
    QTest::addColumn<QString>("joinedCode"); // empty: nothing joined
    QTest::addColumn<QString>("toast");

    QTest::newRow("new meeting") << ScriptedResponse::success(QJsonObject{
                                        {"meetingCode", "987654321"}, {"joinUrl", "https://join.example/q"}})
                                 << "987654321"
                                 << "";
    // This row and the two after it are well-formed answers without a usable meeting code: an
    // empty object, an array and an object with just a link. They end in the same toast and
    // nothing is joined.
    QTest::newRow("empty object") << ScriptedResponse::success(QJsonObject{}) << ""
                                  << "未获取到会议信息，无法入会";
    QTest::newRow("not an object") << ScriptedResponse::success(QStringLiteral("[1,2]")) << ""
                                   << "未获取到会议信息，无法入会";
    QTest::newRow("no meeting code") << ScriptedResponse::success(QJsonObject{{"joinUrl", "https://x"}}) << ""
                                     << "未获取到会议信息，无法入会";
    // For text that is no JSON the toast is Qt's own parser message. It is produced here with the
    // same input rather than written out, so the row does not depend on Qt's wording.
    QJsonParseError parse;
    QJsonDocument::fromJson("abc", &parse);
    QTest::newRow("not JSON") << ScriptedResponse::success(QStringLiteral("abc")) << ""
                              << parse.errorString();
    QTest::newRow("refused") << ScriptedResponse::failure("E", "会议数量已达上限") << ""
                             << "会议数量已达上限";
    QTest::newRow("server error") << ScriptedResponse::html(500) << ""
                                  << "服务器暂时无法处理请求，请稍后重试";
}

void HomeScreenTest::quickMeeting()
{
    QFETCH(ScriptedResponse, answer);
    QFETCH(QString, joinedCode);
    QFETCH(QString, toast);
    server.setRoute("POST", kCreatePath, answer);
    openHome();
    QTest::mouseClick(home->findChild<QPushButton*>("btnMtgQuick"), Qt::LeftButton);
    // The list query was the first request; the second is the one that creates the meeting.
    QVERIFY(server.waitForRequestCount(2));
    const RecordedRequest r = requestsTo(server, kCreatePath).value(0);
    QCOMPARE(r.queryValue("tenant_info"), QStringLiteral("tenant-1"));
    QCOMPARE(r.header("Authorization"), QByteArray("gw-token"));
    QVERIFY(r.header("Content-Type").startsWith("application/json"));
    // Compared byte for byte, so the number must stay a number and the JSON must stay compact.
    QCOMPARE(r.body, QByteArray(R"({"meetingType":1})"));

    if (!joinedCode.isEmpty()) {
        QTRY_VERIFY(home.isNull());
        QCOMPARE(MeetingEngineControl::lastJoinRecord().meetingCode, joinedCode);
        QCOMPARE(MeetingEngineControl::lastJoinRecord().joinUrl, QStringLiteral("https://join.example/q"));
        // The link of the new meeting is kept in the field for the summary's link, although no
        // summary is asked for on this path.
        QCOMPARE(baseValues->summaryJoinUrl, QStringLiteral("https://join.example/q"));
        QCOMPARE(baseValues->joinMeetingCode, joinedCode);
    } else {
        QTRY_COMPARE(toastText(), toast);
        QVERIFY(!spinner()->isSpinning());
        QVERIFY(home->isEnabled());
        QVERIFY(!MeetingEngineControl::lastJoinRecord().valid);
    }
}

void HomeScreenTest::closeMeeting_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<ScriptedResponse>("answer");
    QTest::addColumn<QString>("toast");
    QTest::newRow("cancelled") << false << ScriptedResponse::success(true) << "";
    QTest::newRow("closed") << true << ScriptedResponse::success(true) << "";
    // The list is loaded again after a refusal too, and the toast with the service's message must
    // still be seen.
    QTest::newRow("refused, list still reloaded")
        << true << ScriptedResponse::failure("E", "无权关闭该会议") << "无权关闭该会议";
}

void HomeScreenTest::closeMeeting()
{
    QFETCH(bool, confirm);
    QFETCH(ScriptedResponse, answer);
    QFETCH(QString, toast);
    server.setRoute("POST", kDeletePath, answer);
    openHome(ScriptedResponse::success(
        QJsonArray{meetingJson(localTime(2022, 1, 24, 9), 30, "900100200", "mid-1", "晨会", "u-host")}));
    // Read while the dialog is open, because its buttons may be gone once it has been answered.
    QString leftText, rightText;
    auto question = answerNextModal([&](QWidget* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->objectName() == QLatin1String("normalQPushButton"))
                leftText = b->text();
            if (b->objectName() == QLatin1String("defaultQPushButton"))
                rightText = b->text();
        }
        // The right-hand button confirms and the left-hand one cancels; the choice comes from the
        // row.
        clickModalButton(w, confirm ? "defaultQPushButton" : "normalQPushButton");
    });
    QAction* close = rowEntry(QStringLiteral("关闭会议"));
    QVERIFY(close);
    // trigger() returns after the question has been answered, as the dialog runs its own event
    // loop inside it. So the next lines can check the result without waiting.
    close->trigger();
    QVERIFY(question->answered);
    QCOMPARE(question->message, QStringLiteral("关闭会议后不可恢复，是否确定继续该操作？"));
    QCOMPARE(leftText, QStringLiteral("取消"));
    QCOMPARE(rightText, QStringLiteral("确定"));

    if (!confirm) {
        // The close request would have been made before exec() returned to this test.
        QVERIFY(!home->findChild<TmMtgDeleteHttp*>());
        QCOMPARE(server.requestCount(), 1);
        return;
    }
    // Three in all, counting the first load.
    QVERIFY(server.waitForRequestCount(3)); // close, then the reload
    const QList<RecordedRequest> all = server.requests();
    QCOMPARE(all.at(1).path, kDeletePath);
    // The parameter is called meetingCodes but carries the meeting id: "mid-1", not the number
    // 900100200.
    QCOMPARE(all.at(1).queryValue("meetingCodes"), QStringLiteral("mid-1"));
    QCOMPARE(all.at(1).queryValue("tenant_info"), QStringLiteral("tenant-1"));
    QCOMPARE(all.at(2).path, kQueryPath);
    if (!toast.isEmpty())
        QTRY_COMPARE(toastText(), toast);
    // The third request has just been received, so the reload may still be running. Waiting for it
    // keeps its answer from arriving while the screen is being deleted.
    QTRY_VERIFY(!spinner()->isSpinning());
}

void HomeScreenTest::invitationRequest()
{
    server.setRoute("POST", kInvitePath, ScriptedResponse::failure("E", "会议不存在"));
    // The meeting has another host, so this also shows that the invitation entry is offered to
    // somebody who is not the host.
    openHome(ScriptedResponse::success(
        QJsonArray{meetingJson(localTime(2022, 1, 24, 9), 30, "900100200", "mid-1", "晨会", "someone")}));
    QAction* invite = rowEntry(QStringLiteral("邀请信息"));
    QVERIFY(invite);
    // The log line names the reason, while the toast checked further down leaves it out.
    QTest::ignoreMessage(QtDebugMsg, "会议邀请信息取得失败：会议不存在");
    invite->trigger();
    // Checked without a wait: the overlay must be up as soon as the entry is chosen, before the
    // answer can arrive.
    QVERIFY(spinner()->isSpinning());
    QCOMPARE(spinner()->tips(), QStringLiteral("获取邀请信息..."));
    QVERIFY(server.waitForRequestCount(2));
    const RecordedRequest r = requestsTo(server, kInvitePath).value(0);
    QCOMPARE(r.queryValue("meetingCode"), QStringLiteral("900100200"));
    QCOMPARE(r.queryValue("tenant_info"), QStringLiteral("tenant-1"));
    QTRY_COMPARE(toastText(), QStringLiteral("会议邀请信息取得失败"));
    QVERIFY(!spinner()->isSpinning());
}

void HomeScreenTest::lateAnswerAfterTimeOut_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("toast");
    QTest::newRow("quick meeting") << "quick"
                                   << "请求超时";
    QTest::newRow("invitation") << "invite"
                                << "会议邀请信息取得失败";
}

// The user has been told the request failed; the good answer that comes afterwards must
// neither join a meeting nor open the invitation.
void HomeScreenTest::lateAnswerAfterTimeOut()
{
    QFETCH(QString, action);
    QFETCH(QString, toast);
    // After the requests' own time-out of five seconds.
    const int late = HttpHelper::DefaultTimeoutMs + 600;
    // The good answer comes 600 ms after the client has given up: with a limit of 5000 ms it is
    // sent after 5600 ms. Both routes are set; the row's action decides which one is used.
    server.setRoute("POST", kCreatePath,
                    ScriptedResponse::success(QJsonObject{{"meetingCode", "987654321"}}).delayed(late));
    server.setRoute("POST", kInvitePath,
                    ScriptedResponse::success(QJsonObject{{"meetingCode", "900100200"}}).delayed(late));
    openHome(ScriptedResponse::success(
        QJsonArray{meetingJson(localTime(2022, 1, 24, 9), 30, "900100200", "mid-1", "晨会", "someone")}));
    // The counter is shared by the rows, so it starts from zero in each.
    lateReplies = 0;
    previousHandler = qInstallMessageHandler(countLateReplies);
    // Puts the old handler back on every way out, also when a check fails and the function returns
    // early.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });
    if (action == "quick") {
        QTest::mouseClick(home->findChild<QPushButton*>("btnMtgQuick"), Qt::LeftButton);
    } else {
        QTest::ignoreMessage(QtDebugMsg, "会议邀请信息取得失败：请求超时");
        rowEntry(QStringLiteral("邀请信息"))->trigger();
    }
    QVERIFY(server.waitForRequestCount(2));
    // The toast comes when the time-out runs out, so the wait has to be longer than that; three
    // seconds are added for slow machines.
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), toast, HttpHelper::DefaultTimeoutMs + 3000);
    QTRY_VERIFY(!spinner()->isSpinning());
    // Until the late reply has arrived, "nothing was joined" proves nothing. Just after this line
    // do the checks below mean that the reply was dropped.
    QTRY_VERIFY_WITH_TIMEOUT(lateReplies == 1, 5000);
    QVERIFY(home && home->isVisible() && home->isEnabled());
    QVERIFY(!MeetingEngineControl::lastJoinRecord().valid);
    QVERIFY(visibleTopLevels<ShareMeeting>().isEmpty());
}

void HomeScreenTest::activityPage_data()
{
    QTest::addColumn<ScriptedResponse>("answer");
    QTest::addColumn<QString>("activityId"); // null: no page, a toast instead
    // The blank, "&" and "=" in the id would break the address if it were put in unencoded; the
    // test expects the id back unchanged.
    QTest::newRow("activity found") << ScriptedResponse::success(QJsonArray{QJsonObject{{"id", "act 7&x=1"}}})
                                    << "act 7&x=1";
    // An empty but not null string: the page still opens, with an empty activity id. The null
    // string in the next row means that no page opens.
    QTest::newRow("no activity") << ScriptedResponse::success(QJsonArray{}) << "";
    QTest::newRow("refused") << ScriptedResponse::failure("E", "活动不存在") << QString();
}

void HomeScreenTest::activityPage()
{
    QFETCH(ScriptedResponse, answer);
    QFETCH(QString, activityId);
    server.setRoute("POST", kActDetailPath, answer);
    // Contains "+" and "&", which have a meaning of their own in a query, so the token comes back
    // whole just if it was encoded.
    baseValues->gatewayAccessToken = QStringLiteral("gw+token&x");
    // The last argument makes this a meeting of type "3". For it, changing the meeting leads to
    // the activity page in the browser.
    openHome(ScriptedResponse::success(
        QJsonArray{meetingJson(localTime(2022, 1, 24, 9), 30, "900100200", "mid-9", "活动", "u-host", "3")}));
    QAction* change = rowEntry(QStringLiteral("修改会议"));
    QVERIFY(change);
    change->trigger();
    QVERIFY(server.waitForRequestCount(2));
    const RecordedRequest r = requestsTo(server, kActDetailPath).value(0);
    QCOMPARE(r.formValue("meetingIds"), QStringLiteral("mid-9"));
    QCOMPARE(r.header("Authorization"), QByteArray("svc-token"));

    if (activityId.isNull()) {
        // The expected toast is the parser's message for the refusal text read as JSON, not the
        // refusal text itself. It is made here in the same way, so it follows Qt's wording.
        QJsonParseError parse;
        QJsonDocument::fromJson("活动不存在", &parse);
        QTRY_COMPARE(toastText(), parse.errorString());
        QVERIFY(openedUrls.isEmpty());
        return;
    }
    QTRY_COMPARE(openedUrls.size(), 1);
    const QUrl url = openedUrls.first();
    QCOMPARE(url.toString(QUrl::RemoveQuery),
             server.baseUrl() + "ui/interact/backHome/activityManagementDetail/activityBasicInfor");
    const QUrlQuery q(url);
    // The eight parameters are the ones looked at below. An unencoded "&" in the id or the token
    // would split a value and change the count.
    QCOMPARE(q.queryItems(QUrl::FullyDecoded).size(), 8);
    QCOMPARE(q.queryItemValue("activityId", QUrl::FullyDecoded), activityId);
    QCOMPARE(q.queryItemValue("businessType"), QStringLiteral("01"));
    QVERIFY(q.hasQueryItem("fileViewPath"));
    QCOMPARE(q.queryItemValue("enterpriseAccessToken", QUrl::FullyDecoded), QStringLiteral("ent-token"));
    QCOMPARE(q.queryItemValue("enterpriseApiUrl", QUrl::FullyDecoded),
             QStringLiteral("http://ent.example/api"));
    QCOMPARE(q.queryItemValue("access_token", QUrl::FullyDecoded), QStringLiteral("gw+token&x"));
    QCOMPARE(q.queryItemValue("tenant_info", QUrl::FullyDecoded), QStringLiteral("tenant-1"));
    QCOMPARE(q.queryItemValue("spm"), QStringLiteral("00.01.0035.0001"));
}

// ---- link hand-over ----------------------------------------------------------------------

void HomeScreenTest::linkCheck_data()
{
    QTest::addColumn<QStringList>("params"); // key=value pairs
    QTest::addColumn<QString>("outcome");    // "join:<code>", "quick" or "notice"

    QTest::newRow("same account, number")
        << QStringList{"companycode=C100", "username=alice", "meetingCode=555666777"} << "join:555666777";
    QTest::newRow("same account, no number") << QStringList{"companycode=C100", "username=alice"} << "quick";
    QTest::newRow("other company") << QStringList{"companycode=C200", "username=alice", "meetingCode=1"}
                                   << "notice";
    // Differs from the signed-in user just by the capital letter: user names are compared with
    // regard to case.
    QTest::newRow("other user") << QStringList{"companycode=C100", "username=Alice", "meetingCode=1"}
                                << "notice";
    // A company without a user name does not identify an account, so even a different company does
    // not stop the join.
    QTest::newRow("company without user")
        << QStringList{"companycode=C200", "meetingCode=555666777"} << "join:555666777";
    // A different phone number leads to the notice just when the country code is given and differs
    // too. Here the code is the same, in the next row it is missing, and both join.
    QTest::newRow("other phone, same country")
        << QStringList{"phone=13900000000", "mobileCountryCode=+86", "meetingCode=555666777"}
        << "join:555666777";
    QTest::newRow("other phone, no country")
        << QStringList{"phone=13900000000", "meetingCode=555666777"} << "join:555666777";
    QTest::newRow("other phone and country")
        << QStringList{"phone=91234567", "mobileCountryCode=+852", "meetingCode=1"} << "notice";
}

void HomeScreenTest::linkCheck()
{
    QFETCH(QStringList, params);
    QFETCH(QString, outcome);
    // Neither request is answered, so the screen stays in its waiting state and the overlay and
    // its text can be checked at leisure.
    server.setRoute("GET", kSummaryPath, ScriptedResponse::silent());
    server.setRoute("POST", kCreatePath, ScriptedResponse::silent());
    openHome();
    // Splits at the first "=": "username=alice" becomes the key "username" and the value "alice".
    // Further "=" signs would stay in the value.
    for (const QString& p : params)
        baseValues->appParameters.insert(p.section('=', 0, 0), p.section('=', 1));

    std::shared_ptr<ModalAnswer> notice;
    QString button;
    if (outcome == "notice") {
        QTest::ignoreMessage(QtDebugMsg, "本地已登录另一账号，请重新登录后进入会议。");
        notice = answerNextModal([&](QWidget* w) {
            button = rightButtonText(w);
            clickModalButton(w, "defaultQPushButton");
        });
    }
    // The signal is sent by hand, as after a link was handed over. The parameters must be gone
    // when emit returns, so that the same link is not acted on twice.
    emit WeMeetManager::instance()->linkJoinMeetingSignal();
    QVERIFY(baseValues->appParameters.isEmpty());

    if (outcome == "notice") {
        QTRY_VERIFY(notice->answered);
        QCOMPARE(notice->message, QStringLiteral("本地已登录另一账号，请重新登录后进入会议。"));
        QCOMPARE(button, QStringLiteral("知道了"));
        // Just the list query: a link for another account must cause no request.
        QCOMPARE(server.requestCount(), 1);
        return;
    }
    QVERIFY(server.waitForRequestCount(2));
    QVERIFY(spinner()->isSpinning());
    QCOMPARE(spinner()->tips(), QStringLiteral("正在入会..."));
    const RecordedRequest r = server.requests().at(1);
    if (outcome == "quick") {
        QCOMPARE(r.path, kCreatePath);
    } else {
        QCOMPARE(r.path, kSummaryPath);
        // mid(5) cuts off "join:" and leaves the meeting number.
        QCOMPARE(r.queryValue("meetingCode"), outcome.mid(5));
    }
}

void HomeScreenTest::linkOnFirstLoadAndAgain()
{
    server.setRoute("GET", kSummaryPath, ScriptedResponse::silent());
    // The parameters are there before the screen exists, so this link is looked at during the
    // first load, without the signal.
    baseValues->appParameters = {{"companycode", "C999"}, {"username", "bob"}, {"meetingCode", "1"}};
    QTest::ignoreMessage(QtDebugMsg, "本地已登录另一账号，请重新登录后进入会议。");
    // Arranged before the screen is shown, because the notice opens by itself and waits for an
    // answer.
    auto first = rejectNextModal();
    server.setRoute("POST", kQueryPath, ScriptedResponse::success(QJsonArray{}));
    home = new HomeScreen;
    home->show();
    QTRY_VERIFY(first->answered);
    QVERIFY(baseValues->appParameters.isEmpty());

    // A later link is looked at afresh.
    baseValues->appParameters = {
        {"companycode", "C100"}, {"username", "alice"}, {"meetingCode", "321321321"}};
    emit WeMeetManager::instance()->linkJoinMeetingSignal();
    QTRY_COMPARE(requestsTo(server, kSummaryPath).size(), 1);
    QCOMPARE(requestsTo(server, kSummaryPath).first().queryValue("meetingCode"), QStringLiteral("321321321"));
}

// Every link of a burst arrives while the first notice is up (its exec() runs the loop
// that delivers them): they leave that one notice, not one nested in the other per link.
void HomeScreenTest::burstOfLinksForAnotherAccountShowsOneNotice()
{
    server.setRoute("GET", kSummaryPath, ScriptedResponse::silent());
    openHome();
    int noticesSeen = 0;
    auto notice = answerNextModal([&](QWidget* w) {
        // Runs while the first notice is open. Events are processed after each link, so a notice
        // that was merely queued would get its chance to open and be counted.
        for (int i = 0; i < 40; ++i) {
            baseValues->appParameters = {
                {"companycode", "C999"}, {"username", QStringLiteral("bob%1").arg(i)}, {"meetingCode", "1"}};
            emit WeMeetManager::instance()->linkJoinMeetingSignal();
            QCoreApplication::processEvents();
        }
        // Counts the visible dialogs of this type among the top-level windows; the first notice is
        // one of them, so the right number is 1 and not 0.
        for (QWidget* top : QApplication::topLevelWidgets())
            noticesSeen += qobject_cast<TwoBtnDlg*>(top) && top->isVisible() ? 1 : 0;
        clickModalButton(w, "defaultQPushButton");
    });
    // One line for the first link and one for each of the 40 in the burst: 41 in all. Each link is
    // logged, although just one notice is shown.
    for (int i = 0; i < 41; ++i)
        QTest::ignoreMessage(QtDebugMsg, "本地已登录另一账号，请重新登录后进入会议。");
    baseValues->appParameters = {{"companycode", "C999"}, {"username", "bob"}, {"meetingCode", "1"}};
    emit WeMeetManager::instance()->linkJoinMeetingSignal();
    QTRY_VERIFY(notice->answered);
    QCOMPARE(noticesSeen, 1);
    // Gives a notice that was put off until now the time to appear before the windows are searched
    // again.
    QVERIFY(baseValues->appParameters.isEmpty());
    // Nothing of the burst is left behind to pop up once the notice is gone.
    QTest::qWait(50);
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<TwoBtnDlg*>(top) && top->isVisible()));
    QCOMPARE(server.requestCount(), 1);
}

// ---- signing out -------------------------------------------------------------------------

void HomeScreenTest::signOut_data()
{
    QTest::addColumn<QString>("autoLogin");
    QTest::addColumn<QString>("removedKey");
    // The column names the stored entry that has to be gone after signing out; each way of signing
    // in keeps its user under a key of its own.
    QTest::newRow("account") << "1"
                             << "/LOGININFO/USERNAME";
    QTest::newRow("phone") << "2"
                           << "/LOGININFO2/TELEPHONE";
    QTest::newRow("wechat") << "3"
                            << "/LOGININFO3/OPENID";
    QTest::newRow("none") << ""
                          << "";
}

void HomeScreenTest::signOut()
{
    QFETCH(QString, autoLogin);
    QFETCH(QString, removedKey);
    // Nothing is to be remembered, so signing out has to remove the stored name along with the
    // automatic login.
    baseValues->rememberPassword = QStringLiteral("False");
    baseValues->loginUserName = QStringLiteral("alice");
    baseValues->phoneTelephone = QStringLiteral("13800000000");
    baseValues->wxOpenId = QStringLiteral("wx-open-1");
    // Writes the login data of the row's kind first, so that there is something to remove. In the
    // last row nothing is stored, and signing out must still work.
    if (autoLogin == "1")
        saveAccountLoginInfo(true);
    else if (autoLogin == "2")
        savePhoneLoginInfo(true);
    else if (autoLogin == "3")
        saveWxLoginInfo(true);
    baseValues->autoLogin = autoLogin;

    openHome();
    QSignalSpy loggedOut(WeMeetManager::instance(), &WeMeetManager::OnLogoutFinishSignal);
    home->appLogoutSlot();
    // Set before the slot returns; the screen itself closes later, which is why the next check
    // waits.
    QVERIFY(baseValues->logoutRequested);
    QTRY_VERIFY(home.isNull());
    // Exactly one: closing the screen must not sign out of the SDK a second time.
    QTRY_COMPARE(loggedOut.count(), 1);

    QVERIFY(!IniFile::contains(userDataFilePath(), "/LOGININFO/AUTOLOGIN"));
    if (!removedKey.isEmpty())
        QVERIFY2(!IniFile::contains(userDataFilePath(), removedKey), qPrintable(removedKey));
    QVERIFY(baseValues->autoLogin.isEmpty());
}

void HomeScreenTest::closeButtonSignsOutOfSdk()
{
    openHome();
    QSignalSpy loggedOut(WeMeetManager::instance(), &WeMeetManager::OnLogoutFinishSignal);
    QPushButton* close = nullptr;
    // The title bar's buttons share one object name, so the tooltip tells which of them closes the
    // window.
    for (QPushButton* b : home->findChildren<QPushButton*>("titlePushButton")) {
        if (b->toolTip() == QStringLiteral("关闭"))
            close = b;
    }
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(home.isNull());
    QTRY_COMPARE(loggedOut.count(), 1);
    // Closing is not a sign-out: the main window ends the program on this one.
    QVERIFY(!baseValues->logoutRequested);
}

void HomeScreenTest::forcedSignOutEndsScreen()
{
    // Keeps the list load open, so the forced sign-out arrives while the overlay is up. The screen
    // must close all the same and not wait for the answer.
    server.setRoute("POST", kQueryPath, ScriptedResponse::silent());
    home = new HomeScreen;
    home->show();
    QVERIFY(server.waitForRequestCount(1));
    QVERIFY(spinner()->isSpinning());
    QVERIFY(MeetingEngineControl::forceLogout(QStringLiteral("elsewhere")));
    QTRY_VERIFY(home.isNull());
}

void HomeScreenTest::screenCast()
{
    openHome();
    QTest::mouseClick(home->findChild<QPushButton*>("btnMtgCast"), Qt::LeftButton);
    // Checked without a wait: the click itself makes the call. The home screen stays open next to
    // the casting view.
    QCOMPARE(MeetingEngineControl::callCount("ShowScreenCastView"), 1);
    QVERIFY(home);
}

// Creates a QApplication, as the tests work with real widgets, clicks and modal dialogs.
QTEST_MAIN(HomeScreenTest)
#include "tst_homescreen.moc"
