/*
 * Runs the start screen: it gets the SDK data ready and then waits for the user, signs in or joins
 * a meeting from a link. The constructor queues uiLoadedFinishSlot, which fetches a missing SDK
 * id, looks for a sign-on link left in a file and otherwise queues autoLogin. That tries the
 * remembered sign-in first, then the link parameters, then starts the SDK. Links that arrive later
 * enter through linkJoinMeetingSlot. baseValues carries the data between these steps and on to the
 * sign-in screen, behind which this one hides until that screen is destroyed.
 */
#include "splashselect.h"

#include "basefunctions.h"
#include "clock.h"
#include "escapeguard.h"
#include "joinmeeting.h"
#include "logmask.h"
#include "navigator.h"
#include "sessiondialogs.h"
#include "snackbar.h"
#include "tmsdkinfohttp.h"
#include "twobtndlg.h"
#include "ui_splashselect.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"
#include "windowdragger.h"

#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {
// The file holds one link; anything much longer is not one.
constexpr int kMaxLinkInfoLine = 64 * 1024;
} // namespace

bool isLinkForAnotherAccount(const QString& companycode, const QString& username, const QString& phone,
                             const QString& countryCode)
{
    // Company and user name count only as a pair, so a link with just one of them is not judged by
    // them. With both given, one difference is enough: the same company with another user name is
    // another account.
    if (!companycode.isEmpty() && !username.isEmpty() &&
        (companycode != baseValues->companyCode || username != baseValues->userName))
        return true;
    return !phone.isEmpty() && phone != baseValues->phone && !countryCode.isEmpty() &&
           countryCode != baseValues->mobileCountryCode;
}

LinkTarget linkTargetOf(const QMap<QString, QString>& parameters)
{
    // Missing parameters become empty strings. The values are filled in by position, in the order
    // in which linkJoinMeetingSlot unpacks them.
    return {parameters.value(QStringLiteral("companycode")), parameters.value(QStringLiteral("username")),
            parameters.value(QStringLiteral("meetingCode")), parameters.value(QStringLiteral("phone")),
            parameters.value(QStringLiteral("mobileCountryCode"))};
}

QString linkInfoFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/DEZidUza/DEViziVodedor.txt");
}

// Takes a sign-on link from the file and puts its company, user and ticket into baseValues. True
// only for a link with both names and a time stamp that has not run out; otherwise the three
// values stay as they were. The file is removed in either case.
bool readLinkInfo()
{
    QFile file(linkInfoFilePath());
    QString line;
    if (file.exists() && file.size() > 0 && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        in.setCodec(QTextCodec::codecForName("UTF-8"));
        line = in.readLine(kMaxLinkInfoLine);
    }

    bool result = false;
    const QString text = QUrl::fromPercentEncoding(line.toLocal8Bit());
    if (!line.isEmpty() && text.contains(QLatin1String("zqmeet")) && text.contains(QLatin1Char('?'))) {
        QString companyCode;
        QString userName;
        QString timeStamp;
        QString ticket;
        const QString query = text.mid(text.indexOf(QLatin1Char('?')) + 1);
        for (const QString& item : query.split(QLatin1Char('&'))) {
            // Cut at the first '=' only, so "ticket=ab==" keeps its value "ab=="; an item without
            // '=' gives an empty value.
            const QString value =
                item.contains(QLatin1Char('=')) ? item.mid(item.indexOf(QLatin1Char('=')) + 1) : QString();
            if (item.contains(QLatin1String("companyCode")))
                companyCode = value;
            else if (item.contains(QLatin1String("userName")))
                userName = value;
            else if (item.contains(QLatin1String("timeStamp")))
                timeStamp = value;
            else if (item.startsWith(QLatin1String("ticket=")))
                ticket = value;
        }
        const QDateTime written = QDateTime::fromString(timeStamp, QStringLiteral("yyyyMMddhhmmss"));
        // The ticket may be missing. The link holds for 600 seconds: one written at 12:00:00 is
        // accepted until 12:10:00.
        if (!companyCode.isEmpty() && !userName.isEmpty() && written.isValid() &&
            written.addSecs(600) >= Clock::now()) {
            baseValues->linkCompanyCode = companyCode;
            baseValues->linkUserName = userName;
            baseValues->linkTicket = ticket;
            result = true;
        }
    }

    // Read once: whatever it held, it must not start a sign-on again.
    file.close();
    if (file.exists())
        file.remove();
    return result;
}

void setUpStartScreenForm(QDialog* screen, Ui::SplashSelect* ui)
{
    ui->setupUi(screen);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setWindowModality(Qt::ApplicationModal);
    screen->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    screen->setWindowTitle(QStringLiteral("澄屿云会议"));
    screen->resize(395, 687);
    screen->setMinimumSize(395, 687);
    new WindowDragger(screen);
    keepOpenOnEscape(screen);

    // From here on the object names are style roles and two buttons even share one, so reach the
    // widgets through ui, not by searching for their form names.
    ui->backgroundWidget->setObjectName(QStringLiteral("backgroundWidget"));
    ui->pBtnMin->setObjectName(QStringLiteral("titlePushButton"));
    ui->pBtnClose->setObjectName(QStringLiteral("titlePushButton"));
    ui->lblLogo->setObjectName(QStringLiteral("largeLogoQLabel"));
    ui->lblAppName->setObjectName(QStringLiteral("hugeQLabel"));
    QFont nameFont(QStringLiteral("Microsoft YaHei"));
    nameFont.setPixelSize(26);
    ui->lblAppName->setFont(nameFont);
    ui->lblAppName->setText(baseValues->versionName);
    ui->lblVersion->setObjectName(QStringLiteral("tipQLabel"));
    ui->lblVersion->setText(QString("V%1").arg(baseValues->versionNo));
    ui->pBtnJoinMeeting->setObjectName(QStringLiteral("defaultQPushButton"));
    ui->pBtnLogin->setObjectName(QStringLiteral("normalQPushButton"));
    ui->lblSlogan->setObjectName(QStringLiteral("tipQLabel"));
}

SplashSelect::SplashSelect(QWidget* parent) : BorderDialog(parent), ui(std::make_unique<Ui::SplashSelect>())
{
    setUpStartScreenForm(this, ui.get());
    ui->pBtnJoinMeeting->setFocus();

    connect(ui->pBtnMin, &QPushButton::clicked, this, &SplashSelect::onMinBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &SplashSelect::onCloseBtnClicked);
    connect(ui->pBtnJoinMeeting, &QPushButton::clicked, this, &SplashSelect::onJoinMeetingBtnClicked);
    connect(ui->pBtnLogin, &QPushButton::clicked, this, &SplashSelect::onLoginBtnClicked);
    // Queued, so the signal emitted at the end of the constructor is handled from the event loop,
    // after the creator has had the chance to call setAutoLoginEnabled.
    connect(this, &SplashSelect::uiLoadedFinishSignal, this, &SplashSelect::uiLoadedFinishSlot,
            Qt::QueuedConnection);
    connect(WeMeetManager::instance(), &WeMeetManager::linkJoinMeetingSignal, this,
            &SplashSelect::linkJoinMeetingSlot);

    m_spinner = new WaitingSpinnerWidget(this, true, true);
    m_sdkInfoHttp = std::make_unique<TmSDKInfoHttp>(nullptr);
    emit uiLoadedFinishSignal();
}

// Defaulted here, where the form class and TmSDKInfoHttp are complete types, which unique_ptr
// needs to delete them.
SplashSelect::~SplashSelect() = default;

// Has an effect only until autoLogin has read the flag, so call it right after construction.
void SplashSelect::setAutoLoginEnabled(bool enabled)
{
    m_autoLoginEnabled = enabled;
}

void SplashSelect::onMinBtnClicked()
{
    showMinimized();
}

// Also runs when a join has finished. The test below relies on the order of the status values:
// WeMeetInitialized and whatever lies below it count as idle.
void SplashSelect::onCloseBtnClicked()
{
    close();
    // With the SDK idle (not initialised, or initialised with nobody in a meeting) there is
    // nothing left to wait for; in or on the way into a meeting the program goes on.
    if (WeMeetManager::instance()->status() <= WeMeetInitialized)
        emit closeSelfSignal();
}

void SplashSelect::onJoinMeetingBtnClicked()
{
    m_joinMeeting = new JoinMeeting(QString(), QString(), nullptr);
    connect(m_joinMeeting, &JoinMeeting::joinMeetingFinishSignal, this, &SplashSelect::onCloseBtnClicked);
    connect(m_joinMeeting, &QDialog::accepted, this, &SplashSelect::joinMeetingClosedSlot);
    m_joinMeeting->move(geometry().topLeft());
    m_joinMeeting->show();
}

void SplashSelect::onLoginBtnClicked()
{
    openAccountLogin();
}

// The connection goes to QWidget::close, not to onCloseBtnClicked, so the end of the screen in
// front deletes this one without emitting closeSelfSignal.
void SplashSelect::hideBehind(QWidget* screen)
{
    hide();
    // Nothing ever shows a hidden start screen again: every way back (return buttons, sign-out)
    // makes a new one. Going with the screen in front keeps repeated sign-ins from piling up
    // hidden windows and their backing stores.
    connect(screen, &QObject::destroyed, this, &QWidget::close);
}

QWidget* SplashSelect::openAccountLogin()
{
    QWidget* login = Navigator::instance()->accountLogin(QStringLiteral("1"));
    login->move(geometry().topLeft());
    // Shown before this screen hides, so one of the two is visible throughout.
    login->show();
    hideBehind(login);
    return login;
}

void SplashSelect::joinMeetingClosedSlot()
{
    if (m_joinMeeting) {
        // This slot runs during the dialog's own accepted signal; deleting it at once would
        // destroy the sender in the middle of its emission.
        m_joinMeeting->deleteLater();
        m_joinMeeting = nullptr;
    }
}

void SplashSelect::forcedLogoutSlot()
{
    // Signing in again by itself would sign the other device out, and so on in turn.
    m_autoLoginEnabled = false;
    qDebug().noquote() << "您已经在其他设备登录，当前设备被登出。";
    TwoBtnDlg dlg(QStringLiteral("确定"), this);
    closeNoticeWithSession(dlg);
    dlg.setShowMsg(QStringLiteral("您已经在其他设备登录，当前设备被登出。"));
    // exec() runs its own event loop, in which a queued autoLogin can still come up; the flag
    // cleared at the top already holds for it.
    dlg.exec();
}

// Invoked by name, so a renamed slot would still compile but linkJoinMeetingSlot could no longer
// reach it.
void SplashSelect::showDifferentAccountLoginMsgSlot()
{
    tellLinkIsForAnotherAccount(this);
}

void SplashSelect::uiLoadedFinishSlot()
{
    // The nested loop below delivers other events, and one of them may delete this screen; self
    // then turns null and no member may be touched.
    QPointer<SplashSelect> self(this);
    if (baseValues->serviceAccessToken.isEmpty()) {
        qDebug().noquote() << "未取得微服Token";
        Snackbar::showToast(QStringLiteral("澄屿云会议初始化失败，请稍后再试"), this, 2000);
        m_spinner->stop();
    } else if (baseValues->sdkId.isEmpty()) {
        m_spinner->start();
        m_spinner->setTips(QStringLiteral("正在初始化..."));
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_sdkInfoHttp.get(), &TmSDKInfoHttp::sendTmSdkInfoResultSignal, &loop, &QEventLoop::quit);
        m_sdkInfoHttp->send();
        // At most 10 seconds. The answer and the time-out both end the loop and go on the same
        // way, so sdkId can still be empty afterwards.
        timeout.start(10000);
        // User input is held back until the loop has ended, so the buttons do not react while the
        // data is fetched.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!self)
            return;
        m_spinner->stop();
    }

    if (readLinkInfo()) {
        // The sign-in screen sees linkCompanyCode and linkUserName and signs in by itself.
        openAccountLogin();
        return;
    }
    qDebug().noquote() << "autoLoginSlot()";
    QMetaObject::invokeMethod(this, "autoLogin", Qt::QueuedConnection);
}

void SplashSelect::autoLogin()
{
    // Comes before the link parameters, so with a remembered sign-in this method leaves them
    // alone.
    if (m_autoLoginEnabled && baseValues->autoLogin == QLatin1String("1")) {
        // The sign-in screen signs in by itself with the remembered data.
        openAccountLogin();
        return;
    }
    // The remembered nickname is needed by the link join itself, so it is read first.
    loadUserInfo();
    if (!baseValues->appParameters.isEmpty()) {
        linkJoinMeetingSlot();
        return;
    }
    WeMeetManager* bridge = WeMeetManager::instance();
    // Started early: once it has finished, a sign-in screen finds the SDK initialised and goes
    // straight to its login.
    if (!bridge->isInitialized()) {
        bridge->initialize(baseValues->sdkId, baseValues->sdkToken,
                           QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                           baseValues->versionName);
    }
}

// Handles the link in appParameters in one of three ways. With nobody signed in, a link naming
// both company and user leads to the account screen, and one lacking either is a guest join. With
// a user signed in, only a link for another account gets a response here. Without a service token
// or parameters, just the overlay is stopped.
void SplashSelect::linkJoinMeetingSlot()
{
    m_spinner->stop();
    if (baseValues->serviceAccessToken.isEmpty()) {
        qDebug().noquote() << "程序初始化失败,未取得s_accessToken";
        return;
    }
    if (baseValues->appParameters.isEmpty())
        return;

    const QMap<QString, QString>& p = baseValues->appParameters;
    const auto [companycode, username, meetingCode, phone, countryCode] = linkTargetOf(p);
    // A link's nickname obeys the rules of a typed one; what is left of it decides below
    // whether the dialog joins at once.
    const QString name =
        JoinMeeting::acceptableNickname(QUrl::fromPercentEncoding(p.value(QStringLiteral("name")).toUtf8()));
    qDebug().noquote() << "linkInfo == " << maskedParameters(p);
    qDebug().noquote() << "companyCode == " + companycode;
    qDebug().noquote() << "userName == " + username;
    qDebug().noquote() << "meetingCode == " + meetingCode;
    qDebug().noquote() << "phone == " + phone;
    qDebug().noquote() << "name == " + name;

    if (!baseValues->isLogin) {
        if (!companycode.isEmpty() && !username.isEmpty()) {
            // A guest dialog left from an earlier link or click must not stay open beside the
            // sign-in screen.
            if (m_joinMeeting) {
                m_joinMeeting->close();
                m_joinMeeting->deleteLater();
                m_joinMeeting = nullptr;
            }
            qDebug().noquote() << "linkJoinMeeting ssoLogin";
            // A later link signs in on the sign-in screen an earlier one opened: a burst of
            // links must not open one screen each.
            QWidget* login = m_linkSignIn;
            // Placing and hideBehind are done once per sign-in screen; repeating them on a reused
            // one would move it and connect its destroyed signal again.
            if (!login) {
                login = Navigator::instance()->accountLogin(QStringLiteral("1"));
                m_linkSignIn = login;
                login->move(geometry().topLeft());
                hideBehind(login);
            }
            login->show();
            login->raise();
            Navigator::instance()->signInByLink(login, companycode, username,
                                                p.value(QStringLiteral("ticket")));
            return;
        }
        // A guest link: the join dialog joins with the link's number and name.
        if (!m_joinMeeting) {
            m_joinMeeting = new JoinMeeting(meetingCode, name, nullptr);
            connect(m_joinMeeting, &JoinMeeting::joinMeetingFinishSignal, this,
                    &SplashSelect::onCloseBtnClicked);
            connect(m_joinMeeting, &QDialog::accepted, this, &SplashSelect::joinMeetingClosedSlot);
        } else {
            qDebug().noquote() << "JoinMeeting is not null";
            // The open dialog is reused, so the newest link's number and name replace what it
            // held.
            m_joinMeeting->setMeetingNumber(meetingCode);
            m_joinMeeting->setNickname(name);
        }
        // The dialog can serve several links; without UniqueConnection each would add a
        // connection, and one signal would run the join slot several times. It has to be in place
        // before the emit below.
        connect(this, &SplashSelect::linkJoinMeetingSignal, m_joinMeeting, &JoinMeeting::linkJoinMeetingSlot,
                Qt::UniqueConnection);
        qDebug().noquote() << "baseValues.wmNickname == " + baseValues->wmNickname;
        m_joinMeeting->move(geometry().topLeft());
        m_joinMeeting->show();
        // Without any nickname the user types one and joins by hand.
        if (!baseValues->wmNickname.isEmpty() || !name.isEmpty())
            emit linkJoinMeetingSignal();
        return;
    }

    if (isLinkForAnotherAccount(companycode, username, phone, countryCode)) {
        qDebug().noquote() << "本地已登录另一账号，请重新登录后进入会议。";
        // Queued, so the message comes up only after the signal that brought the link has reached
        // its other receivers.
        QMetaObject::invokeMethod(this, "showDifferentAccountLoginMsgSlot", Qt::QueuedConnection);
    }
}
