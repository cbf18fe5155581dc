/*
 * Carries a sign-in from the accepted platform login to the home screen, for whichever screen
 * derives from it. requestMeetingToken starts the chain; tmTokenResultSlot branches on
 * loginStatus, has the data saved and either initialises the SDK first or goes straight to
 * startSdkLogin; wmLoginCompleteSlot then queues showHomeViewSlot. The SDK manager is shared
 * between screens, so m_sdkAsked and m_sdkInitializing decide whether its signals concern this
 * one. A single timer guards both waits for the SDK.
 */
#include "signinscreen.h"

#include "httphelper.h"

#include "basefunctions.h"
#include "escapeguard.h"
#include "logincomverifyhttp.h"
#include "navigator.h"
#include "processtree.h"
#include "snackbar.h"
#include "tmtokenhttp.h"
#include "twobtndlg.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"
#include "windowdragger.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QLineEdit>
#include <QMetaObject>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Shared by all sign-in screens and read at each waitForSdk, so a change counts from the next wait
// on, not for one already running.
int g_sdkAnswerTimeoutMs = 30000;
SignInScreen::HomeOpener g_homeOpener;

const char* const kSignInFailed = "登录失败，请重试！";

// The signed-in user's home screen, at the sign-in screen's place.
void openHomeScreen(QWidget* signInScreen)
{
    QWidget* home = Navigator::instance()->homeScreen();
    home->move(signInScreen->pos());
    home->show();
}

} // namespace

SignInScreen::SignInScreen(QWidget* parent) : BorderDialog(parent), weMeetManager(WeMeetManager::instance())
{
    spinner = new WaitingSpinnerWidget(this, true, true);
    tmTokenHttp = new TmTokenHttp(this);
    connect(tmTokenHttp, &TmTokenHttp::sendTmTokenResultSignal, this, &SignInScreen::tmTokenResultSlot);
    connect(weMeetManager, &WeMeetManager::OnLoginFinishSignal, this, &SignInScreen::wmLoginCompleteSlot);
    connect(weMeetManager, &WeMeetManager::OnSDKErrorSignal, this, &SignInScreen::wmSDKErrorSlot);

    m_sdkWatchdog = new QTimer(this);
    m_sdkWatchdog->setSingleShot(true);
    connect(m_sdkWatchdog, &QTimer::timeout, this, &SignInScreen::giveUpWaitingForSdk);
}

SignInScreen::~SignInScreen()
{
    disconnect(weMeetManager, &WeMeetManager::OnLoginFinishSignal, this, &SignInScreen::wmLoginCompleteSlot);
}

void SignInScreen::setSdkAnswerTimeout(int ms)
{
    g_sdkAnswerTimeoutMs = ms;
}

int SignInScreen::sdkAnswerTimeout()
{
    return g_sdkAnswerTimeoutMs;
}

void SignInScreen::setHomeOpener(HomeOpener opener)
{
    g_homeOpener = std::move(opener);
}

void SignInScreen::endProgram()
{
    killProcessTree();
}

void SignInScreen::closeScreen()
{
    const bool sdkNeverStarted = weMeetManager->status() == WeMeetUninitialized;
    // With WA_DeleteOnClose, close() only schedules the deletion, so endProgram can still be
    // called afterwards.
    close();
    if (sdkNeverStarted)
        endProgram();
}

void SignInScreen::checkCompany(int edition, const QString& companyCode)
{
    // companyMatchesEdition compares the platform's answer with this value, so it is stored before
    // the request goes out. The derived screen must have created comVerifyHttp by now, as this
    // class leaves it null.
    baseValues->loginType = edition;
    spinner->setTips(QStringLiteral("公司代码校验..."));
    spinner->start();
    comVerifyHttp->sendComVerify(companyCode);
}

bool SignInScreen::companyMatchesEdition(const QString& result, const QString& listedCompanyText)
{
    // With loginType 1, the answer "1" passes, "2" and "3" name the edition to choose instead, and
    // any other text is handed to toast as it came.
    if (result == QString::number(baseValues->loginType)) {
        spinner->setTips(QStringLiteral("正在登录帐号..."));
        return true;
    }
    spinner->stop();
    QString text = result;
    if (result == QLatin1String("1"))
        text = listedCompanyText;
    else if (result == QLatin1String("2"))
        text = QStringLiteral("该公司代码为证监局代码，请选择监管版登录");
    else if (result == QLatin1String("3"))
        text = QStringLiteral("该公司代码为金融版代码，请选择金融版登录");
    toast(text);
    return false;
}

bool SignInScreen::platformSignInFailed(const QString& result)
{
    // An empty result means the platform accepted the user; the overlay then keeps spinning for
    // the next step.
    if (result.isEmpty())
        return false;
    spinner->stop();
    qDebug().noquote() << QStringLiteral("loginResult err: ") + result;
    toast(result);
    return true;
}

void SignInScreen::focusForCorrection(QWidget* field)
{
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

void SignInScreen::focusAfterCompanyRefusal(const QString& result, QWidget* companyCodeField,
                                            QButtonGroup* editions)
{
    // For example, "2" with a checked edition button focuses that button; an error text, or no
    // checked button, leads to the company code field.
    const bool otherEdition =
        result == QLatin1String("1") || result == QLatin1String("2") || result == QLatin1String("3");
    QAbstractButton* edition = editions ? editions->checkedButton() : nullptr;
    focusForCorrection(otherEdition && edition ? edition : companyCodeField);
}

void SignInScreen::openQrCodeScreen(const QString& origin)
{
    replaceBy(Navigator::instance()->qrCodeLogin(origin));
}

void SignInScreen::openStartScreen()
{
    // The user asked for the start screen: it must not lead straight back here.
    replaceBy(Navigator::instance()->startScreen(false));
}

void SignInScreen::prepareWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    // setWindowFlags hides a window that is already visible, so prepareWindow belongs before the
    // first show().
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(baseValues->versionName);
    new WindowDragger(this);
    keepOpenOnEscape(this);
}

void SignInScreen::requestMeetingToken(const QString& mobileCountryCode)
{
    // The tenant and the phone number must be in baseValues by now; the answer arrives in
    // tmTokenResultSlot.
    spinner->setTips(QStringLiteral("正在登录云会议..."));
    tmTokenHttp->sendUserToken(baseValues->gatewayTenantInfo, baseValues->phone, mobileCountryCode,
                               QString());
}

void SignInScreen::replaceBy(QWidget* next)
{
    // Placed before it is shown, so it does not jump. close() comes last because it schedules this
    // screen's deletion.
    next->move(pos());
    next->show();
    close();
}

bool SignInScreen::phoneNumberMissing(bool)
{
    // False sends tmTokenResultSlot on to its message for unhandled states. An override that
    // returns true has to see to the overlay itself, since the slot then returns at once.
    return false;
}

void SignInScreen::meetingTokenFailed(const QString& result)
{
    spinner->stop();
    toast(result);
}

void SignInScreen::toast(const QString& text)
{
    // Time-outs and network error names are told in plain words; the name goes to the log.
    Snackbar::showToast(HttpHelper::tellUser(text, "SignInScreen:"), this, 2000);
}

void SignInScreen::tmTokenResultSlot(QString result)
{
    if (!result.isEmpty()) {
        meetingTokenFailed(result);
        return;
    }
    const bool autoLogin = autoLoginChecked();
    const QString& status = baseValues->loginStatus;
    if (status == QLatin1String("1")) {
        saveSignInData(autoLogin);
        if (weMeetManager->isInitialized()) {
            startSdkLogin();
        } else {
            // Unique, because a second attempt on the same screen can pass here again and would
            // otherwise run each slot twice per signal.
            connect(weMeetManager, &WeMeetManager::OnSDKInitializeFinishSignal, this,
                    &SignInScreen::wmSDKInitializeCompleteSlot, Qt::UniqueConnection);
            connect(weMeetManager, &WeMeetManager::OnSDKInitializeFailedSignal, this,
                    &SignInScreen::wmSDKInitializeFailedSlot, Qt::UniqueConnection);
            // Both flags and the timer are set before initialize(), so an answer given during the
            // call itself is already recognised.
            m_sdkInitializing = true;
            m_sdkAsked = true;
            waitForSdk();
            weMeetManager->initialize(baseValues->sdkId, baseValues->sdkToken,
                                      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                      baseValues->versionName);
        }
        return;
    }
    if (status == QLatin1String("3") && phoneNumberMissing(autoLogin))
        return;
    // The meeting service answered with a status this screen has no road for: give the
    // screen back rather than spin for ever.
    qDebug() << "tmTokenResultSlot unhandled loginStatus:" << status;
    spinner->stop();
    toast(QStringLiteral("暂时无法登录云会议（状态%1），请稍后重试").arg(status));
}

void SignInScreen::wmSDKInitializeCompleteSlot()
{
    // The shared manager may report an initialisation that this screen did not start or has given
    // up on; it must not set off a sign-in here.
    if (!m_sdkInitializing)
        return;
    m_sdkInitializing = false;
    startSdkLogin();
}

void SignInScreen::wmSDKInitializeFailedSlot(QString msg)
{
    if (!m_sdkInitializing)
        return;
    qDebug().noquote() << "SDK initialisation failed:" << msg;
    m_sdkInitializing = false;
    m_sdkAsked = false;
    // Without this, giveUpWaitingForSdk would show a second message later.
    m_sdkWatchdog->stop();
    spinner->stop();
    toast(QStringLiteral("云会议初始化失败，请稍后重试"));
}

void SignInScreen::startSdkLogin()
{
    m_sdkAsked = true;
    waitForSdk();
    weMeetManager->login();
}

void SignInScreen::waitForSdk()
{
    // start() restarts a running timer, so initialisation and sign-in each get the full time: with
    // 30000 ms, an initialisation that took 20 s still leaves 30 s for the sign-in.
    m_sdkWatchdog->start(g_sdkAnswerTimeoutMs);
}

void SignInScreen::giveUpWaitingForSdk()
{
    qDebug() << (m_sdkInitializing ? "SDK initialisation did not answer" : "SDK sign-in did not answer");
    // The text depends on m_sdkInitializing, so it is picked before the flag is cleared. Clearing
    // the flag makes wmSDKInitializeCompleteSlot ignore an answer that comes too late.
    const QString text = m_sdkInitializing ? QStringLiteral("云会议初始化失败，请稍后重试")
                                           : QStringLiteral("登录云会议超时，请重试");
    m_sdkInitializing = false;
    spinner->stop();
    toast(text);
}

void SignInScreen::wmLoginCompleteSlot(QString result)
{
    // Another screen's sign-in (or one of the home screen's) is none of this screen's business.
    if (!m_sdkAsked)
        return;
    m_sdkWatchdog->stop();
    spinner->stop();
    if (result.isEmpty()) {
        // Cleared so that a second finish signal cannot queue another home screen.
        m_sdkAsked = false;
        baseValues->isLogin = true;
        // After every receiver of the bridge's signal has run: this screen closes there.
        QMetaObject::invokeMethod(this, "showHomeViewSlot", Qt::QueuedConnection);
    } else {
        toast(QString::fromUtf8(kSignInFailed));
    }
}

void SignInScreen::wmSDKErrorSlot(QString msg)
{
    if (!m_sdkAsked)
        return;
    qDebug() << "wmSDKErrorSlot:" << msg;
    m_sdkWatchdog->stop();
    m_sdkInitializing = false;
    spinner->stop();
    toast(QString::fromUtf8(kSignInFailed));
}

// Invoked by name from wmLoginCompleteSlot, so it has to stay a slot with exactly this name.
void SignInScreen::showHomeViewSlot()
{
    if (g_homeOpener) {
        g_homeOpener(this);
    } else {
        openHomeScreen(this);
    }
    close();
}
