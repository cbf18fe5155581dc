#include "homescreen.h"

#include "joinfailure.h"

#include "activityapprove.h"
#include "activityapprovehttp.h"
#include "actmtgdetailhttp.h"
#include "admissioncheck.h"
#include "basefunctions.h"
#include "clock.h"
#include "httphelper.h"
#include "invitetext.h"
#include "joinmeeting.h"
#include "mtgitem.h"
#include "mtglistcontent.h"
#include "pictures.h"
#include "schedulemeeting.h"
#include "sessiondialogs.h"
#include "sharemeeting.h"
#include "snackbar.h"
#include "tmmtgcreatehttp.h"
#include "tmmtgdeletehttp.h"
#include "tmmtginvitehttp.h"
#include "tmmtgqueryhttp.h"
#include "tmmtgsummaryhttp.h"
#include "twobtndlg.h"
#include "ui_homescreen.h"
#include "userpop.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"
#include "windowdragger.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

constexpr int kWaitMs = 10000;

// A member of a meeting object as text: strings unchanged, numbers in their shortest
// decimal form, anything else (missing, null, objects) empty.
QString jsonText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return QString();
    }
}

// Seconds since the epoch as the service sends them (a number or digit text), read as an
// unsigned 32-bit value, the way the service's field is defined; values outside that
// range wrap instead of overflowing.
quint32 epochSeconds(const QJsonValue& v)
{
    if (v.isString())
        return v.toString().toUInt();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.0e18)
            return 0;
        return static_cast<quint32>(static_cast<qint64>(d));
    }
    return 0;
}

// A list has a few meetings a day: the texts of a day are made once and shared.
struct DayTexts {
    QDate date;
    QString dateText, weekday, isToday;
};

QString clockText(int hour, int minute)
{
    QString text(5, QLatin1Char(':'));
    text[0] = QLatin1Char(char('0' + hour / 10));
    text[1] = QLatin1Char(char('0' + hour % 10));
    text[3] = QLatin1Char(char('0' + minute / 10));
    text[4] = QLatin1Char(char('0' + minute % 10));
    return text;
}

// The local date and clock time of a moment, from the C library's own conversion, which
// is what QDateTime does for local time too, without a QDateTime twice for every row of a
// long list. The caller has run tzset() for the list.
struct LocalTime {
    QDate date;
    int hour = 0;
    int minute = 0;
};

LocalTime localTime(quint32 secondsSinceEpoch)
{
    const time_t t = static_cast<time_t>(secondsSinceEpoch);
    struct tm parts {};
    if (!localtime_r(&t, &parts))
        return {QDate(1970, 1, 1), 0, 0};
    return {QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday), parts.tm_hour, parts.tm_min};
}

// Activity meetings are of type 3 or 4, sent as a number or as its digits.
bool isActivityType(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble() == 3 || v.toDouble() == 4;
    if (v.isString())
        return v.toString() == QLatin1String("3") || v.toString() == QLatin1String("4");
    return false;
}

MeetingRecord makeRecord(const QJsonObject& m, const QDate& today, const QLocale& zh, DayTexts& day)
{
    MeetingRecord r;
    const LocalTime start = localTime(epochSeconds(m.value(QLatin1String("startTime"))));
    const LocalTime end = localTime(epochSeconds(m.value(QLatin1String("endTime"))));
    // What zh.toString(t, "hh:mm") and (t, "ddd") give, without parsing the format for
    // every row of a long list.
    r.startTime = clockText(start.hour, start.minute);
    r.endTime = clockText(end.hour, end.minute);
    const QDate& startDate = start.date;
    if (startDate != day.date || day.dateText.isEmpty()) {
        day.date = startDate;
        day.dateText = QStringLiteral("%1月%2日").arg(startDate.month()).arg(startDate.day());
        day.weekday = zh.dayName(startDate.dayOfWeek(), QLocale::ShortFormat);
        day.isToday = (startDate == today) ? QStringLiteral("今天") : QString();
    }
    r.date = day.dateText;
    r.weekday = day.weekday;
    r.mtgCode = jsonText(m.value(QLatin1String("meetingCode")));
    r.mtgId = jsonText(m.value(QLatin1String("meetingId")));
    r.mtgName = jsonText(m.value(QLatin1String("subject")));
    r.isAct = isActivityType(m.value(QLatin1String("meetingType"))) ? QStringLiteral("true")
                                                                    : QStringLiteral("false");
    r.isToday = day.isToday;
    const QJsonArray hosts = m.value(QLatin1String("currentHosts")).toArray();
    if (!hosts.isEmpty())
        r.hostUserId = jsonText(hosts.first().toObject().value(QLatin1String("userId")));
    return r;
}

void setIconButton(QPushButton* button, const QString& icon, int size)
{
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(size, size));
}

} // namespace

HomeScreen::HomeScreen(QWidget* parent) : BorderDialog(parent), ui(std::make_unique<Ui::HomeScreen>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(baseValues->versionName);
    new WindowDragger(this);

    ui->backgroundWidget->setObjectName(QStringLiteral("backgroundWidget"));
    ui->lblLogo->setObjectName(QStringLiteral("smallLogoQLabel"));
    ui->lblLogo->setText(QString());
    ui->lblTitle->setObjectName(QStringLiteral("messageQLabel"));
    ui->lblTitle->setText(QStringLiteral("澄屿云会议"));
    ui->pBtnMin->setObjectName(QStringLiteral("titlePushButton"));
    ui->pBtnMin->setText(QString());
    setIconButton(ui->pBtnMin, QStringLiteral(":/image/images/minimize.png"), 12);
    ui->pBtnMin->setToolTip(QStringLiteral("最小化"));
    ui->pBtnClose->setObjectName(QStringLiteral("titlePushButton"));
    setIconButton(ui->pBtnClose, QStringLiteral(":/image/images/close.png"), 12);
    ui->pBtnClose->setToolTip(QStringLiteral("关闭"));
    ui->pBtnSet->setObjectName(QStringLiteral("iconPushButton"));
    setIconButton(ui->pBtnSet, QStringLiteral(":/image/images/mtgSet.png"), 20);
    ui->pBtnSet->setToolTip(QStringLiteral("设置"));
    ui->pBtnJoin->setObjectName(QStringLiteral("btnMtgJoin"));
    ui->pBtnQuick->setObjectName(QStringLiteral("btnMtgQuick"));
    ui->pBtnCreate->setObjectName(QStringLiteral("btnMtgCreate"));
    ui->pBtnCast->setObjectName(QStringLiteral("btnMtgCast"));
    ui->pBtnCast->setIconSize(QSize(50, 50));
    for (QPushButton* b :
         {ui->pBtnMin, ui->pBtnClose, ui->pBtnSet, ui->pBtnJoin, ui->pBtnQuick, ui->pBtnCreate, ui->pBtnCast})
        b->setCursor(Qt::PointingHandCursor);
    for (QPushButton* b : {ui->pBtnJoin, ui->pBtnQuick, ui->pBtnCreate, ui->pBtnCast})
        b->setText(QString());
    for (QLabel* l : {ui->lblJoin, ui->lblQuick, ui->lblCreate, ui->lblCast})
        l->setObjectName(QStringLiteral("messageQLabel"));
    ui->pBtnJoin->setFocus();

    ui->scMtgList->setWidgetResizable(true);
    auto* listBar = new QScrollBar(Qt::Vertical, ui->scMtgList);
    listBar->setObjectName(QStringLiteral("shareInfoQScrollBar"));
    ui->scMtgList->setVerticalScrollBar(listBar);
    ui->scMtgList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->scMtgList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->scMtgList->hide();
    ui->emptyWidget->hide();
    ui->bgempty->setPixmap(loadPicture(QStringLiteral(":/image/images/mtgEmpty.png")));
    ui->lblempty->setAlignment(Qt::AlignCenter);
    ui->lblempty->setObjectName(QStringLiteral("tipQLabel"));
    ui->lblempty->setText(QStringLiteral("暂无会议记录 ~"));
    ui->scMtgList->installEventFilter(this);

    connect(ui->pBtnMin, &QPushButton::clicked, this, &HomeScreen::onMinBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &HomeScreen::onCloseBtnClicked);
    connect(ui->pBtnJoin, &QPushButton::clicked, this, &HomeScreen::onJoinBtnClicked);
    connect(ui->pBtnCreate, &QPushButton::clicked, this, &HomeScreen::onCreateBtnClicked);
    connect(ui->pBtnQuick, &QPushButton::clicked, this, &HomeScreen::onQuickBtnClicked);
    connect(ui->pBtnCast, &QPushButton::clicked, this, &HomeScreen::onCastBtnClicked);
    connect(ui->pBtnSet, &QPushButton::clicked, this, &HomeScreen::onSetBtnClicked);

    WeMeetManager* wm = WeMeetManager::instance();
    connect(wm, &WeMeetManager::OnForcedLogoutFinishSignal, this, &HomeScreen::wmForcedLogoutCompleteSlot);
    connect(wm, &WeMeetManager::linkJoinMeetingSignal, this, &HomeScreen::linkJoinMeetingSlot);

    m_spinner = new WaitingSpinnerWidget(this, true, true);
    m_waitGuard = new QTimer(this);
    m_waitGuard->setSingleShot(true);
    m_waitGuard->setInterval(kWaitMs);
    connect(m_waitGuard, &QTimer::timeout, this, &HomeScreen::stopWaitingSlot);

    m_mtgQueryHttp = new TmMtgQueryHttp(this);
    // The slot takes the parsed array (lastMeetings()), never the text of a success.
    m_mtgQueryHttp->setTextForSuccess(false);
    connect(m_mtgQueryHttp, &TmMtgQueryHttp::sendTmMtgQueryResultSignal, this,
            &HomeScreen::tmMtgQueryResultSlot);
    m_mtgSummaryHttp = new TmMtgSummaryHttp(this);
    connect(m_mtgSummaryHttp, &TmMtgSummaryHttp::sendTmMtgSummaryResultSignal, this,
            &HomeScreen::meetingSummaryResultSlot);
    m_activityApproveHttp = new ActivityApproveHttp(this);
    connect(m_activityApproveHttp, &ActivityApproveHttp::sendCheckActivityApproveResultSignal, this,
            &HomeScreen::checkActivityApproveResultSlot);
    m_actMtgDetailHttp = new ActMtgDetailHttp(this);
    connect(m_actMtgDetailHttp, &ActMtgDetailHttp::sendActMtgDetailResultSignal, this,
            &HomeScreen::actMtgDetailResultSlot);

    // Runs once the creator has shown the window and the event loop has turned.
    connect(this, &HomeScreen::uiLoadedFinishSignal, this, &HomeScreen::uiLoadedFinishSlot,
            Qt::QueuedConnection);
    emit uiLoadedFinishSignal();
}

HomeScreen::~HomeScreen()
{
    WeMeetManager* wm = WeMeetManager::instance();
    disconnect(wm, &WeMeetManager::OnForcedLogoutFinishSignal, this, &HomeScreen::wmForcedLogoutCompleteSlot);
    disconnect(m_mtgQueryHttp, &TmMtgQueryHttp::sendTmMtgQueryResultSignal, this,
               &HomeScreen::tmMtgQueryResultSlot);
    delete m_mtgQueryHttp;
}

// ---- list ----------------------------------------------------------------------------

void HomeScreen::loadMeetingList()
{
    ui->scMtgList->hide();
    ui->emptyWidget->hide();
    startWaiting(QStringLiteral("正在加载会议列表..."));
    m_mtgQueryHttp->send(baseValues->gatewayTenantInfo);
}

void HomeScreen::uiLoadedFinishSlot()
{
    loadMeetingList();
    runLinkCheck();
}

void HomeScreen::tmMtgUpdatedSlot()
{
    loadMeetingList();
}

void HomeScreen::tmMtgQueryResultSlot(QString result)
{
    stopWaitingSlot();
    // A long list costs as much again to parse back from its text as the reply did.
    if (sender() == m_mtgQueryHttp && m_mtgQueryHttp->deliveringMeetings()) {
        showMeetings(m_mtgQueryHttp->lastMeetings());
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(result.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        // Service messages, network error names and the time-out text all arrive this way.
        toast(result);
        return;
    }
    if (doc.isNull() || doc.isEmpty()) {
        ui->emptyWidget->show();
        return;
    }
    if (doc.isArray())
        showMeetings(doc.array());
}

void HomeScreen::showMeetings(const QJsonArray& meetings)
{
    if (meetings.isEmpty()) {
        ui->emptyWidget->show();
    } else {
        buildMeetingList(meetings);
        ui->scMtgList->show();
    }
}

void HomeScreen::buildMeetingList(QJsonArray meetings)
{
    const QDate today = Clock::today();
    const QLocale zh(QLocale::Chinese);
    // localtime_r() reads the zone once per process; the list follows a changed one.
    tzset();
    std::vector<MeetingRecord> records;
    records.reserve(static_cast<size_t>(meetings.size()));
    DayTexts day;
    for (const QJsonValue& v : meetings)
        records.push_back(makeRecord(v.toObject(), today, zh, day));

    auto* container = new mtgListContent(std::move(records), [this](mtgItem* row) {
        connect(row, &mtgItem::joinMeetingSignal, this, &HomeScreen::joinMeetingSlot);
        connect(row, &mtgItem::mtgInviteSignal, this, &HomeScreen::mtgInviteSlot);
        connect(row, &mtgItem::mtgChangeSignal, this, &HomeScreen::mtgChangeSlot);
        connect(row, &mtgItem::mtgCloseSignal, this, &HomeScreen::mtgCloseSlot);
        connect(row, &mtgItem::mtgActChangeSignal, this, &HomeScreen::mtgActChangeSlot);
    });
    container->setMinimumSize(373, container->contentHeight());
    container->resize(ui->scMtgList->size());
    // The first screenful exists at once; the rest follows the scrolling.
    container->materialize(0, 2 * ui->scMtgList->height());
    ui->scMtgList->setWidget(container);
    ui->scMtgList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->scMtgList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// ---- joining a listed meeting ----------------------------------------------------------

void HomeScreen::joinMeetingSlot(QString meetingNo)
{
    m_pendingMeetingNo = meetingNo;
    startWaiting(QStringLiteral("正在入会..."));
    m_mtgSummaryHttp->send(meetingNo);
}

void HomeScreen::meetingSummaryResultSlot(QString result)
{
    stopWaitingSlot();
    switch (AdmissionCheck::afterSummary(result)) {
    case AdmissionCheck::SummaryStep::JoinNow: directJoinMeetingSlot(); break;
    case AdmissionCheck::SummaryStep::CheckApproval:
        AdmissionCheck::sendApproval(m_activityApproveHttp, baseValues->phone, baseValues->mobileCountryCode);
        break;
    case AdmissionCheck::SummaryStep::Nothing: break;
    }
}

void HomeScreen::checkActivityApproveResultSlot(QString result)
{
    const AdmissionCheck::Outcome outcome = AdmissionCheck::outcome(result);
    if (outcome == AdmissionCheck::Outcome::Join) {
        directJoinMeetingSlot();
        return;
    }
    if (AdmissionCheck::opensApprovalScreen(outcome)) {
        openActivityApprove(AdmissionCheck::approvalPage(outcome));
        return;
    }
    AdmissionCheck::showNotice(outcome, result, this);
}

void HomeScreen::openActivityApprove(const QString& url)
{
    emit activityApproveRequiredSignal(url);
    auto* approve = new ActivityApprove(url, baseValues->summaryMeetingId, baseValues->phone,
                                        baseValues->mobileCountryCode, nullptr);
    connect(approve, &ActivityApprove::sendWmSdkInitSignal, this, &HomeScreen::activityApproveOkSlot);
    approve->move(geometry().topLeft());
    approve->show();
}

void HomeScreen::activityApproveOkSlot()
{
    QMetaObject::invokeMethod(this, &HomeScreen::directJoinMeetingSlot, Qt::QueuedConnection);
}

void HomeScreen::directJoinMeetingSlot()
{
    // The choices the user made last (in any join dialog of any run) are kept in User.dat;
    // the record holds them only after a join dialog has read them.
    loadMeetingSettings();
    const bool micOn = baseValues->micOn.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const bool cameraOn = baseValues->cameraOn.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // Unique, so pressing "加入" again after a join that was never reported does not answer
    // the next result twice.
    connect(WeMeetManager::instance(), &WeMeetManager::OnJoinMeetingFinishSignal, this,
            &HomeScreen::wmJoinMeetingCompleteSlot, Qt::UniqueConnection);
    WeMeetManager::instance()->joinMeeting(m_pendingMeetingNo, baseValues->tmPersonName, micOn, cameraOn,
                                           baseValues->summaryJoinUrl);
    m_waitGuard->start();
}

void HomeScreen::wmJoinMeetingCompleteSlot(QString result)
{
    if (result.isEmpty()) {
        closeDialogSlot();
        return;
    }
    // A refused join leaves no meeting to come back from, so the screen must stay.
    disconnect(WeMeetManager::instance(), &WeMeetManager::OnJoinMeetingFinishSignal, this,
               &HomeScreen::wmJoinMeetingCompleteSlot);
    stopWaitingSlot();
    toast(joinFailureForUser(result));
}

void HomeScreen::closeDialogSlot()
{
    baseValues->joinMeetingCode = m_pendingMeetingNo;
    stopWaitingSlot();
    endScreen();
}

void HomeScreen::stopWaitingSlot()
{
    m_waitGuard->stop();
    m_spinner->stop();
}

// ---- link hand-over ----------------------------------------------------------------------

void HomeScreen::linkJoinMeetingSlot()
{
    runLinkCheck();
}

void HomeScreen::runLinkCheck()
{
    if (baseValues->appParameters.isEmpty())
        return;
    const QMap<QString, QString> params = baseValues->appParameters;
    const QString companyCode = params.value(QStringLiteral("companycode"));
    const QString userName = params.value(QStringLiteral("username"));
    const QString meetingCode = params.value(QStringLiteral("meetingCode"));
    const QString phone = params.value(QStringLiteral("phone"));
    const QString countryCode = params.value(QStringLiteral("mobileCountryCode"));
    // A link is acted on once.
    baseValues->appParameters.clear();

    const bool otherUser = !companyCode.isEmpty() && !userName.isEmpty() &&
                           (companyCode != baseValues->companyCode || userName != baseValues->userName);
    const bool otherPhone = !phone.isEmpty() && phone != baseValues->phone && !countryCode.isEmpty() &&
                            countryCode != baseValues->mobileCountryCode;
    if (otherUser || otherPhone) {
        qDebug().noquote() << QStringLiteral("本地已登录另一账号，请重新登录后进入会议。");
        QMetaObject::invokeMethod(this, &HomeScreen::showDifferentAccountLoginMsgSlot, Qt::QueuedConnection);
        return;
    }
    if (meetingCode.isEmpty())
        QMetaObject::invokeMethod(this, &HomeScreen::quickMeetingSlot, Qt::QueuedConnection);
    else
        joinMeetingSlot(meetingCode);
    startWaiting(QStringLiteral("正在入会..."));
}

void HomeScreen::showDifferentAccountLoginMsgSlot()
{
    tellLinkIsForAnotherAccount(this);
}

// ---- quick meeting -----------------------------------------------------------------------

void HomeScreen::onQuickBtnClicked()
{
    QMetaObject::invokeMethod(this, &HomeScreen::quickMeetingSlot, Qt::QueuedConnection);
}

void HomeScreen::quickMeetingSlot()
{
    auto* create = new TmMtgCreateHttp(this);
    connect(create, &TmMtgCreateHttp::sendTmMtgCreateResultSignal, this, &HomeScreen::tmMtgCreateResultSlot);
    QJsonObject body;
    body.insert(QStringLiteral("meetingType"), 1);
    create->send(baseValues->gatewayTenantInfo,
                 QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    startWaiting(QStringLiteral("正在入会..."));
}

void HomeScreen::tmMtgCreateResultSlot(QString result)
{
    if (result.startsWith(QLatin1String("error:"))) {
        stopWaitingSlot();
        toast(result.remove(QStringLiteral("error:")));
        return;
    }
    if (!result.startsWith(QLatin1String("result:"))) {
        stopWaitingSlot();
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(result.remove(QStringLiteral("result:")).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        stopWaitingSlot();
        toast(error.errorString());
        return;
    }
    const QJsonObject meeting = doc.object();
    const QString meetingCode = meeting.value(QLatin1String("meetingCode")).toString();
    if (!doc.isObject() || meeting.isEmpty() || meetingCode.isEmpty()) {
        // Nothing to join: the overlay would otherwise keep the screen disabled.
        stopWaitingSlot();
        toast(QStringLiteral("未获取到会议信息，无法入会"));
        return;
    }
    m_pendingMeetingNo = meetingCode;
    baseValues->summaryJoinUrl = meeting.value(QLatin1String("joinUrl")).toString();
    directJoinMeetingSlot();
}

// ---- closing, invitation, changes ----------------------------------------------------------

void HomeScreen::mtgCloseSlot(QString meetingId)
{
    TwoBtnDlg dlg(this);
    closeQuestionWithSession(dlg);
    dlg.setShowMsg(QStringLiteral("关闭会议后不可恢复，是否确定继续该操作？"));
    dlg.setLeftBtnTxt(QStringLiteral("取消"));
    dlg.setRightBtnTxt(QStringLiteral("确定"));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        dlg.move((s.width() - dlg.width()) / 2, (s.height() - dlg.height()) / 2);
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    auto* remove = new TmMtgDeleteHttp(this);
    connect(remove, &TmMtgDeleteHttp::sendTmMtgDeleteResultSignal, this, &HomeScreen::tmMtgDeleteResultSlot);
    startWaiting(QStringLiteral("正在关闭会议..."));
    // The service closes by meeting id, although the parameter is named for codes.
    remove->send(baseValues->gatewayTenantInfo, meetingId);
}

void HomeScreen::tmMtgDeleteResultSlot(QString result)
{
    stopWaitingSlot();
    if (!result.isEmpty())
        toast(result);
    // Reloaded either way, so the list shows what the service has.
    loadMeetingList();
}

void HomeScreen::mtgInviteSlot(QString meetingNo)
{
    auto* invite = new TmMtgInviteHttp(this);
    connect(invite, &TmMtgInviteHttp::sendTmMtgInviteResultSignal, this, &HomeScreen::showShareMeetingSlot);
    invite->send(baseValues->gatewayTenantInfo, meetingNo);
    startWaiting(QStringLiteral("获取邀请信息..."));
}

void HomeScreen::showShareMeetingSlot(QString result)
{
    stopWaitingSlot();
    if (result.startsWith(QLatin1String("error:"))) {
        qDebug().noquote()
            << QStringLiteral("会议邀请信息取得失败：%1").arg(result.remove(QStringLiteral("error:")));
        toast(QStringLiteral("会议邀请信息取得失败"));
        return;
    }
    // Only the prefix goes: a subject or link may itself hold "info:".
    if (result.startsWith(QLatin1String("info:")))
        result.remove(0, 5);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(result.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote()
            << QStringLiteral("会议邀请信息取得失败：%1:%2").arg(error.error).arg(error.errorString());
        toast(QStringLiteral("会议邀请信息取得失败"));
        return;
    }
    auto* share = new ShareMeeting(InviteText::fromServiceAnswer(doc.object()), nullptr);
    share->show();
    share->activateWindow();
}

void HomeScreen::onCreateBtnClicked()
{
    auto* dlg = new ScheduleMeeting(QString(), nullptr);
    connect(dlg, &ScheduleMeeting::sendTmMtgUpdatedSignal, this, &HomeScreen::tmMtgUpdatedSlot);
    dlg->move(pos());
    dlg->show();
}

void HomeScreen::mtgChangeSlot(QString meetingNo)
{
    auto* dlg = new ScheduleMeeting(meetingNo, nullptr);
    connect(dlg, &ScheduleMeeting::sendTmMtgUpdatedSignal, this, &HomeScreen::tmMtgUpdatedSlot);
    dlg->move(pos());
    dlg->show();
}

void HomeScreen::mtgActChangeSlot(QString meetingId)
{
    m_actMtgDetailHttp->send(meetingId);
}

void HomeScreen::actMtgDetailResultSlot(QString result)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(result.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        stopWaitingSlot();
        toast(error.errorString());
        return;
    }
    if (!doc.isObject())
        return;
    const QString activityId = doc.object().value(QLatin1String("id")).toString();
    // Every value is percent-encoded: the id comes from the service and the tokens may hold
    // characters that would otherwise end or add a parameter.
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    const QString address =
        baseValues->serviceUrl +
        QStringLiteral("ui/interact/backHome/activityManagementDetail/activityBasicInfor?") +
        QStringLiteral("activityId=%1").arg(enc(activityId)) + QStringLiteral("&businessType=01") +
        QStringLiteral("&fileViewPath=") +
        QStringLiteral("&enterpriseAccessToken=%1").arg(enc(baseValues->accessToken)) +
        QStringLiteral("&enterpriseApiUrl=%1").arg(enc(baseValues->enterpriseApiUrl)) +
        QStringLiteral("&access_token=%1").arg(enc(baseValues->gatewayAccessToken)) +
        QStringLiteral("&tenant_info=%1").arg(enc(baseValues->gatewayTenantInfo)) +
        QStringLiteral("&spm=%1").arg(QStringLiteral("00.01.0035.0001"));
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

// ---- other actions -----------------------------------------------------------------------

void HomeScreen::onMinBtnClicked()
{
    setWindowState(Qt::WindowMinimized);
}

void HomeScreen::onCloseBtnClicked()
{
    WeMeetManager::instance()->logout();
    endScreen();
}

void HomeScreen::onJoinBtnClicked()
{
    auto* dialog = new JoinMeeting(QString(), QString(), nullptr);
    // The dialog has stored the number it joined; the screen hands that one over.
    connect(dialog, &JoinMeeting::joinMeetingFinishSignal, this, [this] {
        m_pendingMeetingNo = baseValues->joinMeetingCode;
        closeDialogSlot();
    });
    dialog->move(geometry().topLeft());
    dialog->show();
}

void HomeScreen::onCastBtnClicked()
{
    WeMeetManager::instance()->showScreenCastView();
}

void HomeScreen::onSetBtnClicked()
{
    const QPoint g = mapToGlobal(ui->pBtnSet->pos());
    auto* pop = new userPop(nullptr);
    connect(pop, &userPop::appLogoutSignal, this, &HomeScreen::appLogoutSlot);
    pop->setGeometry(g.x() + ui->pBtnSet->width() + 175 - pop->width(), g.y() + ui->pBtnSet->height() + 15,
                     pop->width(), pop->height());
    pop->show();
}

void HomeScreen::appLogoutSlot()
{
    // Tells the main window that the coming SDK sign-out is a sign-out, not the end.
    baseValues->logoutRequested = true;
    if (baseValues->autoLogin == QLatin1String("1"))
        saveAccountLoginInfo(false);
    else if (baseValues->autoLogin == QLatin1String("2"))
        savePhoneLoginInfo(false);
    else if (baseValues->autoLogin == QLatin1String("3"))
        saveWxLoginInfo(false);
    WeMeetManager::instance()->logout();
    endScreen();
}

void HomeScreen::wmForcedLogoutCompleteSlot()
{
    stopWaitingSlot();
    endScreen();
}

// ---- helpers -----------------------------------------------------------------------------

void HomeScreen::startWaiting(const QString& tips)
{
    m_spinner->setTips(tips);
    m_spinner->start();
    m_waitGuard->start();
}

void HomeScreen::toast(const QString& text)
{
    // Time-outs and network error names are told in plain words; the name goes to the log.
    Snackbar::showToast(HttpHelper::tellUser(text, "HomeScreen:"), this, 2000);
}

void HomeScreen::endScreen()
{
    // Deleted from the event loop: these run inside signal deliveries of the SDK bridge
    // and of the requests, which must not find their receiver gone.
    hide();
    deleteLater();
}

bool HomeScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->scMtgList) {
        if (event->type() == QEvent::Enter) {
            ui->scMtgList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            return true;
        }
        if (event->type() == QEvent::Leave) {
            ui->scMtgList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return true;
        }
    }
    return BorderDialog::eventFilter(watched, event);
}
