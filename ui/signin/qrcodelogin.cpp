#include "qrcodelogin.h"

#include "ui_qrcodelogin.h"

#include "basefunctions.h"
#include "loginhttp.h"
#include "loginwxbindinghttp.h"
#include "loginwxurlhttp.h"
#include "navigator.h"
#include "progressindicator.h"
#include "showqrcode.h"
#include "signinform.h"
#include "waitingspinnerwidget.h"

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QIcon>
#include <QTimer>
#include <QTimerEvent>

namespace {
int g_pollIntervalMs = 1000;
int g_codeLifetimeMs = 300000;
} // namespace

QRCodeLogin::QRCodeLogin(QString origin, QWidget* parent)
    : SignInScreen(parent), ui(std::make_unique<Ui::QRCodeLogin>()), origin(origin)
{
    prepareWindow();

    ui->setupUi(this);
    ui->backgroundWidget->setObjectName(QStringLiteral("backgroundWidget"));
    SignInForm::styleTitleBar(ui->pBtnMin, ui->pBtnClose, ui->pBtnReturn);
    SignInForm::setRole(ui->lblTitle, "titleQLabel");
    SignInForm::setRole(ui->pBtnPCLogin, "iconPushButton");
    ui->pBtnPCLogin->setText(QString());
    ui->pBtnPCLogin->setIcon(QIcon(QStringLiteral(":/image/images/halfPc.png")));
    ui->pBtnPCLogin->setIconSize(QSize(30, 30));
    SignInForm::setRole(ui->lblQRCodeFrame, "borderQLabel");
    SignInForm::setRole(ui->frmInvalidQRCode, "blackMaskQFrame");
    SignInForm::setRole(ui->lblInvalidQRCode, "whiteMaskQLabel");
    SignInForm::setRole(ui->pBtnRefreshQRCode, "maskPushButton");
    ui->frmInvalidQRCode->hide();
    SignInForm::setRole(ui->frmScanComplete, "whiteMaskQFrame");
    auto* shadow = new QGraphicsDropShadowEffect(ui->frmScanComplete);
    shadow->setOffset(0, 0);
    shadow->setColor(Qt::gray);
    shadow->setBlurRadius(8);
    ui->frmScanComplete->setGraphicsEffect(shadow);
    SignInForm::setRole(ui->lblCompleteIcon, "completeIconQLabel");
    SignInForm::setRole(ui->lblScanComplete, "blackMaskQLabel");
    ui->frmScanComplete->hide();
    SignInForm::setRole(ui->lblLoginTip, "normalQLabel");
    ui->chkBoxAutoLogin->setChecked(false);
    ui->chkBoxAutoLogin->hide();
    SignInForm::setRole(ui->lblTip, "tipQLabel");
    SignInForm::setRole(ui->lblRight, "tipQLabel");
    ui->lblRight->setText(SignInForm::agreementLinksText());
    SignInForm::usePointingHand(this);

    loadLoginInfo();

    connect(ui->pBtnMin, &QPushButton::clicked, this, &QRCodeLogin::onMinBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &QRCodeLogin::onCloseBtnClicked);
    connect(ui->pBtnPCLogin, &QPushButton::clicked, this, &QRCodeLogin::onPCLoginBtnClicked);
    connect(ui->pBtnReturn, &QPushButton::clicked, this, &QRCodeLogin::onReturnBtnClicked);
    connect(ui->pBtnRefreshQRCode, &QPushButton::clicked, this, &QRCodeLogin::onRefreshQRCodeBtnClicked);
    connect(ui->lblRight, &QLabel::linkActivated, this, &QRCodeLogin::openUrl);
    connect(this, &QRCodeLogin::ui_loaded, this, &QRCodeLogin::loadQRCode);

    wxUrlHttp = new LoginWxUrlHttp(this);
    connect(wxUrlHttp, &LoginWxUrlHttp::sendLoginWxUrlResultSignal, this, &QRCodeLogin::LoginWxUrlResultSlot);
    wxBindingHttp = new LoginWxBindingHttp(this);
    connect(wxBindingHttp, &LoginWxBindingHttp::sendLoginWxBindingResultSignal, this,
            &QRCodeLogin::LoginWxBindingResultSlot);
    loginHttp = new LoginHttp(this);
    connect(loginHttp, &LoginHttp::sendLoginResultSignal, this, &QRCodeLogin::loginResultSlot);

    m_expiryTimer = new QTimer(this);
    m_expiryTimer->setSingleShot(true);
    // A coarse timer may end a code a twentieth of its life early.
    m_expiryTimer->setTimerType(Qt::PreciseTimer);
    connect(m_expiryTimer, &QTimer::timeout, this, &QRCodeLogin::qrCodeInvalidSlot);

    fetchIndicator = new ProgressIndicator(ui->backgroundWidget);

    emit ui_loaded();
}

QRCodeLogin::~QRCodeLogin() = default;

void QRCodeLogin::setPollInterval(int ms)
{
    g_pollIntervalMs = ms;
}

int QRCodeLogin::pollInterval()
{
    return g_pollIntervalMs;
}

void QRCodeLogin::setCodeLifetime(int ms)
{
    g_codeLifetimeMs = ms;
}

int QRCodeLogin::codeLifetime()
{
    return g_codeLifetimeMs;
}

void QRCodeLogin::onMinBtnClicked()
{
    showMinimized();
}

void QRCodeLogin::onCloseBtnClicked()
{
    stopPolling();
    closeScreen();
}

void QRCodeLogin::onPCLoginBtnClicked()
{
    backToOrigin();
}

void QRCodeLogin::onReturnBtnClicked()
{
    backToOrigin();
}

void QRCodeLogin::backToOrigin()
{
    stopPolling();
    m_expiryTimer->stop();
    QWidget* next = nullptr;
    if (origin.compare(QLatin1String("PhoneLogin"), Qt::CaseInsensitive) == 0)
        next = Navigator::instance()->phoneLogin(QStringLiteral("1"));
    else if (origin.isEmpty() || origin.compare(QLatin1String("AccountLogin"), Qt::CaseInsensitive) == 0)
        next = Navigator::instance()->accountLogin(QStringLiteral("1"));
    if (next)
        replaceBy(next);
    else
        close();
}

void QRCodeLogin::onRefreshQRCodeBtnClicked()
{
    ui->frmInvalidQRCode->hide();
    loadQRCode();
}

void QRCodeLogin::openUrl(QString link)
{
    openAgreementDocument(link);
}

void QRCodeLogin::loadQRCode()
{
    wxUrlHttp->sendWxLoginUrl();
    const QRect code = ui->lblQRCode->geometry();
    fetchIndicator->setFixedSize(30, 30);
    fetchIndicator->move(code.x() + (code.width() - 30) / 2 + 9, code.y() + (code.height() - 30) / 2 + 9);
    fetchIndicator->setColor(Qt::gray);
    fetchIndicator->raise();
    fetchIndicator->show();
    fetchIndicator->startAnimation();
}

void QRCodeLogin::LoginWxUrlResultSlot(QString result)
{
    fetchIndicator->stopAnimation();
    if (!result.isEmpty()) {
        qDebug().noquote() << QStringLiteral("二维码获取失败：%1").arg(result);
        showInvalidOverlay(QStringLiteral("二维码获取失败"));
        return;
    }
    showQrCode(ui->lblQRCode, baseValues->wxLoginUrl);
    // A poll of the previous code still on its way says nothing about this one.
    m_staleAnswerDue = m_pollInFlight;
    ui->frmInvalidQRCode->hide();
    ui->frmScanComplete->hide();
    if (m_pollTimerId == -1)
        m_pollTimerId = startTimer(g_pollIntervalMs, Qt::CoarseTimer);
    m_expiryTimer->start(g_codeLifetimeMs);
}

void QRCodeLogin::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_pollTimerId) {
        SignInScreen::timerEvent(event);
        return;
    }
    // One question at a time: a slow platform gets no pile of them. An answer that never
    // comes (the request gives up after its time-out, a reply that is no envelope emits
    // nothing) holds the poll only that long.
    if (m_pollInFlight && m_pollSent.elapsed() < wxBindingHttp->timeoutInterval() + 1000)
        return;
    m_pollInFlight = true;
    m_staleAnswerDue = false;
    m_pollSent.start();
    wxBindingHttp->sendBindingStatus(baseValues->wxLoginUuid);
}

void QRCodeLogin::LoginWxBindingResultSlot(QString result)
{
    m_pollInFlight = false;
    if (m_staleAnswerDue) {
        m_staleAnswerDue = false;
        return;
    }
    // A late answer to a poll of a code that is no longer shown changes nothing.
    if (m_pollTimerId == -1)
        return;
    if (result.isEmpty() || result == QLatin1String("1") || result == QLatin1String("2") ||
        result == QLatin1String("4"))
        return;
    if (result == QLatin1String("3")) {
        stopPolling();
        m_expiryTimer->stop();
        ui->frmScanComplete->show();
        ui->frmScanComplete->raise();
        spinner->setTips(QStringLiteral("正在登录云会议..."));
        spinner->start();
        loginHttp->sendUuidLogin(baseValues->wxLoginUuid);
        return;
    }
    stopPolling();
    m_expiryTimer->stop();
    toast(result);
    showInvalidOverlay(QStringLiteral("二维码失效"));
}

void QRCodeLogin::qrCodeInvalidSlot()
{
    stopPolling();
    showInvalidOverlay(QStringLiteral("二维码失效"));
}

void QRCodeLogin::loginResultSlot(QString result)
{
    if (!result.isEmpty()) {
        spinner->stop();
        ui->frmScanComplete->hide();
        showInvalidOverlay(QStringLiteral("登录失败"));
        return;
    }
    baseValues->autoLogin = ui->chkBoxAutoLogin->isChecked() ? QStringLiteral("3") : QString();
    requestMeetingToken(QString());
}

void QRCodeLogin::meetingTokenFailed(const QString& result)
{
    spinner->stop();
    qDebug().noquote() << "tmTokenResultSlot error:" << result;
    ui->frmScanComplete->hide();
    showInvalidOverlay(QStringLiteral("登录失败"));
}

bool QRCodeLogin::autoLoginChecked() const
{
    return ui->chkBoxAutoLogin->isChecked();
}

void QRCodeLogin::saveSignInData(bool autoLogin)
{
    saveWxLoginInfo(autoLogin);
}

bool QRCodeLogin::phoneNumberMissing(bool autoLogin)
{
    // The WeChat account's user has no phone number yet: the phone-number screen adds one
    // and completes the sign-in; nothing is saved before that. It is shown before this
    // screen closes, so that the application never sees its last window go, and is left
    // where the window system puts it.
    spinner->stop();
    stopPolling();
    m_expiryTimer->stop();
    QWidget* patch = Navigator::instance()->phoneNumberPatch(autoLogin ? 3 : 0);
    patch->show();
    close();
    return true;
}

void QRCodeLogin::stopPolling()
{
    if (m_pollTimerId != -1) {
        killTimer(m_pollTimerId);
        m_pollTimerId = -1;
    }
}

void QRCodeLogin::showInvalidOverlay(const QString& text)
{
    ui->lblInvalidQRCode->setText(text);
    ui->frmInvalidQRCode->show();
    ui->frmInvalidQRCode->raise();
}
