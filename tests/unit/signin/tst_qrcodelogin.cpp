// The WeChat QR sign-in screen through its real widgets, against a scripted platform, with
// the poll interval and the validity of a code shortened.

#include "accessiblenames.h"
#include "accountlogin.h"
#include "basefunctions.h"
#include "enginecontrol.h"
#include "phonelogin.h"
#include "phonenumberpatch.h"
#include "qrcodelogin.h"
#include "signinform.h"
#include "signintestkit.h"
#include "waitingspinnerwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <atomic>

using namespace SignInTestKit;
namespace Engine = MeetingEngineControl;

namespace {
// Both paths serve twice: as routes to script an answer, and as keys to pick this screen's
// requests out of what the server recorded.
const QByteArray kUrlPath = "/capital-idm/api/user/getWeixinLoginUrl";
const QByteArray kBindingPath = "/capital-idm/api/user/getBindingStatus";

// The uuid goes into the answer twice, as the tail of the address and as its own field, so
// "uuid-1" yields ".../qr/uuid-1". The cases later find the same uuid in the poll and in the
// sign-in request.
ScriptedResponse codeAnswer(const QString& uuid)
{
    return ScriptedResponse::success(
        QJsonObject{{"weixinLoginUrl", "http://127.0.0.1/qr/" + uuid}, {"uuid", uuid}});
}

// The cases use three statuses: "1" and "2" leave the screen polling, while "3" ends the polling
// and starts the sign-in.
ScriptedResponse bindingAnswer(const QString& status)
{
    return ScriptedResponse::success(QJsonObject{{"bindingStatus", status}});
}
} // namespace

// Each case scripts the server's answers, opens the screen, and then waits in QTRY loops while
// timers and replies run on the event loop. A fetched code is polled until its status is "3", a
// poll fails or its lifetime runs out. Status "3" leads on to the sign-in by uuid, the meeting
// token and then the home screen or the phone-number screen. Routes and the static poll settings
// must be in place before the step that uses them, which is opening the screen or clicking
// refresh.
class TestQRCodeLogin : public QObject {
    Q_OBJECT

    HttpTestServer server;
    std::atomic<int> m_fetches{0}; // read on the server's threads

    // The result is a QPointer because the screen deletes itself when it hands over, and the cases
    // watch for that with isNull(). backToOrigin() expects the next screen at the same position,
    // (70, 50).
    QPointer<QRCodeLogin> open(const QString& origin = QStringLiteral("AccountLogin"))
    {
        return showAt(new QRCodeLogin(origin, nullptr), {70, 50});
    }

    static QFrame* expired(QWidget* s) { return w<QFrame*>(s, "frmInvalidQRCode"); }
    static QString expiredText(QWidget* s) { return w<QLabel*>(s, "lblInvalidQRCode")->text(); }
    // Counts the polls the server has received, including one it has not answered yet;
    // lateAnswerOfEarlierCodeIsIgnored() depends on that.
    int polls() const { return requestsTo(server, kBindingPath).size(); }

private slots:
    void initTestCase() { QVERIFY(server.start()); }

    // Qt Test runs this before every case and every data row, so a case only has to script what
    // differs from a code that is shown, polled and not yet scanned.
    void init()
    {
        resetEnvironment(server);
        // Times are in milliseconds. A 20 ms interval gives many polls within a short wait, and a
        // lifetime of 60000 keeps a code from expiring in cases that are not about expiry.
        QRCodeLogin::setPollInterval(20);
        QRCodeLogin::setCodeLifetime(60000);
        server.setRoute("POST", kUrlPath, codeAnswer("uuid-1"));
        server.setRoute("POST", kBindingPath, bindingAnswer("1"));
        routeSignIn(server);
        routeMeetingToken(server);
    }

    void cleanup()
    {
        // The handler of one case must not answer the requests of the next, which relies on the
        // routes set in init().
        server.setHandler(nullptr);
        server.releaseWaiting();
        // A case that failed half-way leaves its screens (and their toasts, top-level
        // children that go with them) behind.
        deleteTopLevelWidgets<SignInScreen>();
    }

    void formLooks()
    {
        QPointer<QRCodeLogin> screen = open();
        QCOMPARE(w<QLabel*>(screen, "lblTitle")->text(), QString("二维码登录"));
        // The widget fetched as "lblTitle" is expected to have another object name, so the name
        // given to w() and objectName() are not interchangeable.
        QCOMPARE(w<QLabel*>(screen, "lblTitle")->objectName(), QString("titleQLabel"));
        QCOMPARE(w<QLabel*>(screen, "lblLoginTip")->text(), QString("请使用微信扫码登录"));
        QCOMPARE(w<QPushButton*>(screen, "pBtnRefreshQRCode")->text(), QString("重新获取二维码"));
        QCOMPARE(w<QLabel*>(screen, "lblScanComplete")->text(), QString("扫码完成"));
        QCOMPARE(w<QLabel*>(screen, "lblQRCode")->size(), QSize(171, 171));
        QCOMPARE(w<QPushButton*>(screen, "pBtnPCLogin")->iconSize(), QSize(30, 30));
        QVERIFY(w<QWidget*>(screen, "chkBoxAutoLogin")->isHidden());
        QVERIFY(w<QWidget*>(screen, "frmScanComplete")->isHidden());
        QCOMPARE(screen->windowTitle(), QString("澄屿云会议"));
        delete screen;
    }

    void codeShownAndPolled()
    {
        QPointer<QRCodeLogin> screen = open();
        // Three polls show that polling repeats after a "1" and is not a single request.
        QTRY_VERIFY(polls() >= 3);
        QVERIFY(!w<QLabel*>(screen, "lblQRCode")->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(expired(screen)->isHidden());
        QCOMPARE(requestsTo(server, kBindingPath).first().formValue("uuid"), QString("uuid-1"));
        // While the status stays "1", nobody has confirmed the scan, so no sign-in by uuid may go
        // out.
        QVERIFY(requestsTo(server, kUuidLoginPath).isEmpty());
        delete screen;
    }

    void expiryStopsPolling()
    {
        // At one poll per 20 ms, 300 ms leaves room for up to about 15 polls before the code ends,
        // so the later check for at least one has ample margin.
        QRCodeLogin::setCodeLifetime(300);
        QPointer<QRCodeLogin> screen = open();
        QTRY_VERIFY(!expired(screen)->isHidden());
        QCOMPARE(expiredText(screen), QString("二维码失效"));
        QVERIFY(!screen->isPolling());
        const int seen = polls();
        QVERIFY(seen > 0);
        // 120 ms is six poll intervals, so a timer still running would push the count past the one
        // extra poll allowed. The second wait then demands no change at all.
        QTest::qWait(120);
        QVERIFY(polls() <= seen + 1); // one answer may have been on its way
        const int settled = polls();
        QTest::qWait(120);
        QCOMPARE(polls(), settled);
        delete screen;
    }

    // "1" for four fifths of a code's life, then a failure, then a new code: the new code
    // lives its own full time and the first code's end passes unnoticed.
    void refreshedCodeGetsFullLifetime()
    {
        // The first code is left alone for 1500 * 4 / 5 = 1200 ms, which leaves about 300 ms for
        // the scripted failure to end it before its own lifetime would.
        const int lifetime = 1500;
        QRCodeLogin::setCodeLifetime(lifetime);
        QPointer<QRCodeLogin> screen = open();
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QTRY_VERIFY(screen->isPolling());
        QTest::qWait(lifetime * 4 / 5);
        QVERIFY(expired(screen)->isHidden());
        server.setRoute("POST", kBindingPath, ScriptedResponse::failure("500", "二维码不存在"));
        QTRY_VERIFY(!expired(screen)->isHidden());
        QCOMPARE(toastTexts(screen), QStringList{"二维码不存在"});
        // Proves that the failed poll ended the code. Past 1500 ms it could have been the
        // lifetime, and the first code's timer would no longer be pending for the second half of
        // the case.
        QVERIFY(sinceFirst.elapsed() < lifetime);

        // Both routes have to change before the click; otherwise the new code would be polled
        // against the failure still in place and end at once.
        server.setRoute("POST", kBindingPath, bindingAnswer("2"));
        server.setRoute("POST", kUrlPath, codeAnswer("uuid-2"));
        QElapsedTimer sinceRefresh;
        w<QPushButton*>(screen, "pBtnRefreshQRCode")->click();
        // Started after the click, so the measured time cannot exceed the time since the refresh,
        // and reaching 1500 ms proves a full lifetime.
        sinceRefresh.start();
        QVERIFY(expired(screen)->isHidden());
        QTRY_VERIFY(screen->isPolling());
        // Waits until 1700 ms after the first code. If 1250 ms have gone by, that is 450 ms more;
        // on a slow machine the difference may be negative, and qMax turns it into no wait. A
        // leftover timer of the first code would have fired by now.
        QTest::qWait(qMax<qint64>(0, lifetime + 200 - sinceFirst.elapsed())); // past the first code's end
        QVERIFY(expired(screen)->isHidden());
        QVERIFY(screen->isPolling());
        QTRY_VERIFY_WITH_TIMEOUT(!expired(screen)->isHidden(), 5000);
        QVERIFY(sinceRefresh.elapsed() >= lifetime);
        QCOMPARE(expiredText(screen), QString("二维码失效"));
        QCOMPARE(requestsTo(server, kBindingPath).last().formValue("uuid"), QString("uuid-2"));
        delete screen;
    }

    // A poll of an expired code that is answered only after a new code is shown must not
    // end the new code.
    void lateAnswerOfEarlierCodeIsIgnored()
    {
        // The code lives 200 ms but its poll is answered only after 600 ms, so the code expires
        // while that poll is still open.
        QRCodeLogin::setCodeLifetime(200);
        m_fetches = 0;
        // A handler is used because the answer depends on the uuid in the request, which one fixed
        // route per path cannot express.
        server.setHandler([this](const RecordedRequest& r) {
            // The counter picks the code: the first fetch raises it to 1 and gets "uuid-1", and
            // later fetches get "uuid-2".
            if (r.path == kUrlPath)
                return codeAnswer(++m_fetches == 1 ? "uuid-1" : "uuid-2");
            if (r.path == kBindingPath && r.formValue("uuid") == "uuid-1")
                return ScriptedResponse::failure("500", "二维码已过期").delayed(600);
            if (r.path == kBindingPath)
                return bindingAnswer("1");
            return ScriptedResponse::html();
        });
        QPointer<QRCodeLogin> screen = open();
        QTRY_VERIFY(!expired(screen)->isHidden());
        QCOMPARE(polls(), 1); // the first is still unanswered
        // Set before the click so that the new code does not run out as well; the overlay has to
        // stay hidden to the end of the case.
        QRCodeLogin::setCodeLifetime(60000);
        w<QPushButton*>(screen, "pBtnRefreshQRCode")->click();
        QTRY_COMPARE(baseValues->wxLoginUuid, QString("uuid-2"));
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(server, kBindingPath).last().formValue("uuid") == "uuid-2", 3000);
        QTRY_VERIFY(polls() >= 4);
        // The late failure carries a message, and a failed poll normally shows its message as a
        // toast, so an empty list means it was not taken for the new code.
        QVERIFY(toastTexts(screen).isEmpty());
        QVERIFY(expired(screen)->isHidden());
        QVERIFY(screen->isPolling());
        delete screen;
    }

    // A slow platform is asked again only once it has answered.
    void slowAnswersAreNotPiledUp()
    {
        // With 250 ms per answer, three polls take a little over 500 ms and the extra 250 ms adds
        // about one more, so the limit of 6 leaves slack. Polling every 20 ms without waiting for
        // answers would add about 12 in that last wait alone.
        server.setRoute("POST", kBindingPath, bindingAnswer("1").delayed(250));
        QPointer<QRCodeLogin> screen = open();
        QTRY_VERIFY(polls() >= 3);
        QTest::qWait(250);
        QVERIFY2(polls() <= 6, qPrintable(QString::number(polls())));
        QVERIFY(screen->isPolling());
        delete screen;
    }

    void scannedSignsInByUuid()
    {
        // An identity left by an earlier sign-in, which this one must remove because automatic
        // sign-in is not ticked.
        writeUserDat({{"LOGININFO3/OPENID", "old-open-id"}});
        server.setRoute("POST", kBindingPath, bindingAnswer("3"));
        // Slow enough to see the scanned state before the screen hands over.
        server.setRoute("POST", kTokenPath, ScriptedResponse::success(tokenResult()).delayed(300));
        QPointer<QRCodeLogin> screen = open("PhoneLogin");
        QTRY_VERIFY(!w<QWidget*>(screen, "frmScanComplete")->isHidden());
        QVERIFY(!screen->isPolling());
        // The first poll already gets "3", so a second one would mean that polling went on after
        // the scan. The same check is repeated once the screen has gone.
        QCOMPARE(polls(), 1);
        QTRY_COMPARE(homeOpenCount(), 1);
        QCOMPARE(requestsTo(server, kUuidLoginPath).value(0).formValue("uuid"), QString("uuid-1"));
        const QJsonObject token = requestsTo(server, kTokenPath).value(0).jsonBody();
        // The screen was opened from the phone screen, yet a sign-in by WeChat must not send the
        // country code that a phone sign-in sends.
        QVERIFY(!token.contains("mobileCountryCode"));
        QCOMPARE(token.value("telephone").toString(), QString("13800000001"));
        QVERIFY(!userDatKeys().contains("LOGININFO3/OPENID"));
        QVERIFY(baseValues->isLogin);
        QTRY_VERIFY(screen.isNull());
        QCOMPARE(polls(), 1);
    }

    // The WeChat user has no phone number: the phone-number screen takes over, nothing of the
    // sign-in is kept and the SDK is not started.
    void phoneNumberMissingOpensPatch_data()
    {
        QTest::addColumn<bool>("autoLogin");
        QTest::addColumn<int>("kind");
        QTest::newRow("without automatic sign-in") << false << 0;
        QTest::newRow("automatic sign-in") << true << 3;
    }

    void phoneNumberMissingOpensPatch()
    {
        QFETCH(bool, autoLogin);
        QFETCH(int, kind);
        server.setRoute("POST", kBindingPath, bindingAnswer("3"));
        // Replaces the token answer from init() with one of status 3, the status that leads to the
        // phone-number screen.
        routeMeetingToken(server, 3);
        QPointer<QRCodeLogin> screen = open();
        // Ticked from code because the box is hidden on this screen, as formLooks() checks. The
        // tick decides the kind handed to the next screen: 0 without it, 3 with it.
        w<QCheckBox*>(screen, "chkBoxAutoLogin")->setChecked(autoLogin);
        QTRY_VERIFY(screen.isNull());
        PhoneNumberPatch* patch = visibleTopLevel<PhoneNumberPatch>();
        QVERIFY(patch);
        QCOMPARE(patch->signInKind(), kind);
        QVERIFY(!patch->busyOverlay()->isSpinning());
        // Must hold in the automatic row too: the choice is passed on to the phone-number screen,
        // not saved here.
        QVERIFY(userDatKeys().isEmpty());
        QCOMPARE(Engine::callCount("Initialize"), 0);
        QCOMPARE(homeOpenCount(), 0);
        QVERIFY(!baseValues->isLogin);
        QCOMPARE(polls(), 1);
        delete patch;
    }

    // Each row breaks one step of the chain. Only the failed poll also shows the platform's
    // message as a toast; the other steps show just their overlay text.
    void failuresShowTheirOverlay_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<bool>("toast");
        QTest::newRow("code fetch") << kUrlPath << "二维码获取失败" << false;
        QTest::newRow("sign-in by uuid") << kUuidLoginPath << "登录失败" << false;
        QTest::newRow("meeting token") << kTokenPath << "登录失败" << false;
        QTest::newRow("binding status") << kBindingPath << "二维码失效" << true;
    }

    void failuresShowTheirOverlay()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, overlay);
        QFETCH(bool, toast);
        // Status "3" lets the chain run on to the sign-in by uuid and the meeting token. The
        // failing route is set afterwards so that it wins in the row that breaks the binding
        // status itself.
        server.setRoute("POST", kBindingPath, bindingAnswer("3"));
        server.setRoute("POST", path, ScriptedResponse::failure("500", "服务繁忙"));
        QPointer<QRCodeLogin> screen = open();
        QTRY_VERIFY(!expired(screen)->isHidden());
        QCOMPARE(expiredText(screen), overlay);
        QVERIFY(w<QWidget*>(screen, "frmScanComplete")->isHidden());
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QVERIFY(!screen->isPolling());
        QCOMPARE(toastTexts(screen), toast ? QStringList{"服务繁忙"} : QStringList());
        QCOMPARE(homeOpenCount(), 0);

        // The refresh button starts over with a new code.
        server.setRoute("POST", path == kBindingPath ? kBindingPath : path,
                        path == kBindingPath ? bindingAnswer("1") : ScriptedResponse::success(QJsonObject()));
        // Has to follow the general repair above: in the "code fetch" row that one puts an empty
        // success on this very path, and an answer without a code would not do.
        server.setRoute("POST", kUrlPath, codeAnswer("uuid-9"));
        if (path == kBindingPath)
            server.setRoute("POST", kBindingPath, bindingAnswer("1"));
        // Taken before the click, so exactly one further fetch is expected, for example 2 after 1.
        const int fetches = requestsTo(server, kUrlPath).size();
        w<QPushButton*>(screen, "pBtnRefreshQRCode")->click();
        QTRY_COMPARE(requestsTo(server, kUrlPath).size(), fetches + 1);
        delete screen;
    }

    // The origin is matched without regard to case, and an empty one falls back to the account
    // screen. An unknown one closes the QR screen without opening either form.
    void backToOrigin_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("opens");
        QTest::newRow("phone") << "PhoneLogin"
                               << "PhoneLogin";
        QTest::newRow("phone, other case") << "phonelogin"
                                           << "PhoneLogin";
        QTest::newRow("account") << "AccountLogin"
                                 << "AccountLogin";
        QTest::newRow("empty") << ""
                               << "AccountLogin";
        QTest::newRow("unknown") << "JoinMeeting"
                                 << "";
    }

    void backToOrigin()
    {
        QFETCH(QString, origin);
        QFETCH(QString, opens);
        for (const char* button : {"pBtnReturn", "pBtnPCLogin"}) {
            QPointer<QRCodeLogin> screen = open(origin);
            QTRY_VERIFY(screen->isPolling());
            w<QPushButton*>(screen, button)->click();
            QTRY_VERIFY(screen.isNull());
            // Looks for both forms, so the class name compared below shows which one really
            // opened.
            QWidget* next = visibleTopLevel<PhoneLogin>();
            if (!next)
                next = visibleTopLevel<AccountLogin>();
            if (opens.isEmpty()) {
                QVERIFY(!next);
                continue;
            }
            QVERIFY(next);
            QCOMPARE(QString(next->metaObject()->className()), opens);
            QCOMPARE(next->pos(), QPoint(70, 50));
            // Read as a property because the next screen is held as a plain QWidget, whichever
            // form it is.
            QVERIFY(w<QWidget*>(next, "rdoBtnEnterprise")->property("checked").toBool());
            delete next;
        }
    }

    // The QR screen's stops: 返回 and the window buttons, the switch back to the forms, the
    // refresh button once the code has expired, and the two agreement links; Enter on the
    // switch does what its click does.
    void keyboardReachesEveryControl_data()
    {
        QTest::addColumn<bool>("codeExpired");
        QTest::newRow("code shown") << false;
        QTest::newRow("code expired") << true;
    }
    void keyboardReachesEveryControl()
    {
        QFETCH(bool, codeExpired);
        if (codeExpired)
            QRCodeLogin::setCodeLifetime(300);
        QPointer<QRCodeLogin> screen = open();
        // The order matters, since the tab round is compared with this list starting from
        // pBtnReturn.
        QStringList expected{
            "pBtnReturn",           "pBtnMin", "pBtnClose", "pBtnPCLogin", "lblRight:《软件许可及服务协议》",
            "lblRight:《隐私政策》"};
        if (codeExpired) {
            // The refresh button becomes a stop only once the overlay is visible. Index 4 places
            // it right after pBtnPCLogin and before the two links.
            QTRY_VERIFY(!expired(screen)->isHidden());
            expected.insert(4, "pBtnRefreshQRCode");
        }
        AccessibleNames::orderTabs(screen);
        QVERIFY(sameStops(tabRound(screen, "pBtnReturn"), expected));

        // open() was called with its default origin, so the switch has to lead to the account
        // screen.
        QVERIFY(pressAt(screen, "pBtnReturn", "pBtnPCLogin", Qt::Key_Return));
        QVERIFY(replacedBy(screen, "AccountLogin"));
    }

    void openedFromSignInScreens()
    {
        QPointer<PhoneLogin> phone = new PhoneLogin("1", nullptr);
        phone->show();
        w<QPushButton*>(phone, "pBtnQRCode")->click();
        QTRY_VERIFY(phone.isNull());
        QPointer<QRCodeLogin> qr = visibleTopLevel<QRCodeLogin>();
        QVERIFY(qr);
        // The return must reach the phone screen, which shows that PhoneLogin passed itself on as
        // the origin; an empty origin would have opened the account screen.
        w<QPushButton*>(qr, "pBtnReturn")->click();
        QTRY_VERIFY(qr.isNull());
        QVERIFY(visibleTopLevel<PhoneLogin>());
        delete visibleTopLevel<PhoneLogin>();
    }

    void closeEndsProgramBeforeSdk()
    {
        QPointer<QRCodeLogin> screen = open();
        QTRY_VERIFY(screen->isPolling());
        w<QPushButton*>(screen, "pBtnClose")->click();
        QTRY_VERIFY(screen.isNull());
        // The end of the program is counted instead of carried out, so the case can go on and
        // check that it was asked for exactly once.
        QCOMPARE(programEndCount(), 1);
    }
};

int main(int argc, char** argv)
{
    return runTest<TestQRCodeLogin>(argc, argv);
}

#include "tst_qrcodelogin.moc"
