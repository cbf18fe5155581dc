/*
 * Runs the join dialog from typed number to finished join, for guests and signed-in users. A guest
 * goes through token, possible phone verification, SDK initialisation and SDK login; a signed-in
 * user goes from the button to the meeting summary and approval checks. Both roads end in
 * wmJoinMeetingSlot, whose answer comes back through the shared WeMeetManager. The steps are
 * chained by signals, and each asking step sets a flag before its call so that its answer is
 * recognised as this dialog's. Results pass largely through baseValues, which the requests, the
 * screens and this dialog share.
 */
#include "joinmeeting.h"

#include "joinfailure.h"

#include "ui_joinmeeting.h"

#include "activityapprove.h"
#include "activityapprovehttp.h"
#include "admissioncheck.h"
#include "basefunctions.h"
#include "clock.h"
#include "outsidetext.h"
#include "phonenumberverify.h"
#include "sessiondialogs.h"
#include "signinform.h"
#include "snackbar.h"
#include "tmmtgsummaryhttp.h"
#include "tmtokenhttp.h"
#include "twobtndlg.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"
#include "windowdragger.h"

#include <QAbstractItemView>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

// Two spaces, and the helpers below depend on the character, not on the count: withoutSpaces and
// groupedCursorPosition skip any run of spaces. With a dash here the cursor would be counted
// wrongly and the 9-digit check of a join would fail.
const QString kGroupSeparator = QStringLiteral("  ");
// Has to equal the href written out in makeClearRow; clearMeetingHistory ignores any other link.
const QString kClearLink = QStringLiteral("clearMeetingHis");
// The limit while typing. It is wider than what a join takes: onJoinMeetingBtnClicked goes on with
// exactly 9 digits.
constexpr int kMaxMeetingNoDigits = 12;
constexpr int kRowHeight = 36;
// What a nickname may be made of: letters, digits, "_" and Chinese characters.
const QString kNicknameCharacters = QStringLiteral("A-Za-z0-9_\\x{4e00}-\\x{9fa5}");
// Both the fixed width of the name label and the width its text is elided to, so the two have to
// stay equal.
constexpr int kNameWidth = 250;

// Accepts ASCII digits alone, so full-width digits are refused. An empty text passes, which is
// what lets the user empty the number field.
bool digitsOnly(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Where the cursor goes in the grouped text so that it stands after `digits` digits.
int groupedCursorPosition(const QString& grouped, int digits)
{
    // For "123  456  789" and 3 digits the loop returns 3, directly after the "3" and before the
    // separator; for 4 digits it returns 6, after the "4". More digits than the text holds give
    // its end.
    int seen = 0;
    for (int i = 0; i < grouped.size(); ++i) {
        if (seen == digits)
            return i;
        if (grouped.at(i) != QLatin1Char(' '))
            ++seen;
    }
    return grouped.size();
}

QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

// The start values are written before the signals are wired in step 7, so filling the form does
// not trigger the slots. Whatever a slot would have done for a start value has to be done by hand,
// as step 8 does for the number.
JoinMeeting::JoinMeeting(QString meetingNo, QString nickname, QWidget* parent)
    : BorderDialog(parent), ui(std::make_unique<Ui::JoinMeeting>()), weMeetManager(WeMeetManager::instance())
{
    // 1. Form and requests.
    ui->setupUi(this);
    tmTokenHttp = new TmTokenHttp(this);
    tmMtgSummaryHttp = new TmMtgSummaryHttp(this);
    activityApproveHttp = new ActivityApproveHttp(this);
    connect(tmMtgSummaryHttp, &TmMtgSummaryHttp::sendTmMtgSummaryResultSignal, this,
            &JoinMeeting::meetingSummaryResultSlot);
    connect(activityApproveHttp, &ActivityApproveHttp::sendCheckActivityApproveResultSignal, this,
            &JoinMeeting::checkActivityApproveResultSlot);

    // 2. Window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("加入会议"));
    new WindowDragger(this);
    SignInForm::setRole(ui->backgroundWidget, "backgroundWidget");
    SignInForm::setRole(ui->pBtnClose, "titlePushButton");
    ui->pBtnClose->setIcon(QIcon(QStringLiteral(":/image/images/close.png")));
    ui->pBtnClose->setIconSize(QSize(12, 12));
    ui->pBtnClose->setToolTip(QStringLiteral("关闭"));
    ui->pBtnClose->setCursor(Qt::PointingHandCursor);
    SignInForm::setRole(ui->frmSplitLine, "titleSplitLine");
    SignInForm::setRole(ui->lblTitle, "messageQLabel");
    ui->lblTitle->setText(QStringLiteral("加入会议"));

    // 3. Meeting number with the history.
    SignInForm::setRole(ui->lblMeetingNo, "normalQLabel");
    ui->lblMeetingNo->setText(QStringLiteral("会议号"));
    loadUserInfo();
    QComboBox* combo = ui->cboBoxMeetingNo;
    SignInForm::setRole(combo, "meetingNoQComboBox");
    combo->setEditable(true);
    // The drop-down is the history; typed numbers never become rows.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setPlaceholderText(QStringLiteral("请输入会议号"));
    // An editable combo box completes typed text from its rows by default; that would write
    // history numbers into the field while the edit rule is working on it.
    combo->setCompleter(nullptr);
    combo->lineEdit()->setClearButtonEnabled(true);
    combo->setFocus();
    combo->setVisible(true);
    buildHistoryDropDown();

    // 4. Nickname.
    SignInForm::setRole(ui->lblNickname, "normalQLabel");
    ui->lblNickname->setText(QStringLiteral("您的昵称"));
    SignInForm::setRole(ui->lEditNickname, "normalQLineEdit");
    ui->lEditNickname->setMaxLength(MaxNicknameLength);
    // The validator restrains typing and pasting, not setText(), so names from elsewhere need
    // acceptableNickname. An empty field counts as unfinished rather than wrong, so it can be
    // cleared; the join button checks for that.
    ui->lEditNickname->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[%1]+$").arg(kNicknameCharacters)), ui->lEditNickname));
    ui->lEditNickname->setPlaceholderText(QStringLiteral("请输入您的昵称"));
    // A given nickname replaces the remembered one only if something is left of it after
    // filtering; one made up of refused characters leaves the remembered name standing.
    m_nickname = baseValues->isLogin ? baseValues->tmPersonName : baseValues->wmNickname;
    if (!acceptableNickname(nickname).isEmpty())
        m_nickname = acceptableNickname(nickname);
    ui->lEditNickname->setText(m_nickname);

    // 5. Join settings.
    SignInForm::setRole(ui->lblMeetingSetting, "normalQLabel");
    ui->lblMeetingSetting->setText(QStringLiteral("入会设置"));
    loadMeetingSettings();
    ui->chkBoxOpenMic->setText(QStringLiteral("入会开启麦克风"));
    // recordSuccessfulJoin writes "True" and "False", hence the comparison without case. Any other
    // text, also an empty one, leaves the box unchecked.
    ui->chkBoxOpenMic->setChecked(baseValues->micOn.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    ui->chkBoxOpenMic->setCursor(Qt::PointingHandCursor);
    ui->chkBoxOpenCamera->setText(QStringLiteral("入会开启摄像头"));
    ui->chkBoxOpenCamera->setChecked(
        baseValues->cameraOn.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    ui->chkBoxOpenCamera->setCursor(Qt::PointingHandCursor);

    // 6. Join button.
    SignInForm::setRole(ui->pBtnJoinMeeting, "defaultQPushButton");
    ui->pBtnJoinMeeting->setText(QStringLiteral("加入会议"));
    ui->pBtnJoinMeeting->setCursor(Qt::PointingHandCursor);

    // 7. Wiring.
    connect(ui->pBtnClose, &QPushButton::clicked, this, &JoinMeeting::onCloseBtnClicked);
    connect(this, &QDialog::rejected, this, &JoinMeeting::onCloseBtnClicked);
    connect(ui->pBtnJoinMeeting, &QPushButton::clicked, this, &JoinMeeting::onJoinMeetingBtnClicked);
    connect(combo, &QComboBox::editTextChanged, this, &JoinMeeting::onMeetingNoCboBoxEditTextChanged);
    // The manager is shared, so these signals also arrive for requests made elsewhere. The
    // sign-in, join and waiting room slots check their flag first; forced logout and SDK errors
    // are acted on in any case.
    connect(weMeetManager, &WeMeetManager::OnLoginFinishSignal, this, &JoinMeeting::wmLoginCompleteSlot);
    connect(weMeetManager, &WeMeetManager::OnJoinMeetingFinishSignal, this,
            &JoinMeeting::wmJoinMeetingCompleteSlot);
    connect(weMeetManager, &WeMeetManager::OnLeaveWaitingRoomFinishSignal, this,
            &JoinMeeting::wmLeaveWaitingRoomCompleteSlot);
    connect(weMeetManager, &WeMeetManager::OnForcedLogoutFinishSignal, this,
            &JoinMeeting::wmForcedLogoutCompleteSlot);
    connect(weMeetManager, &WeMeetManager::OnSDKErrorSignal, this, &JoinMeeting::wmSDKErrorSlot);

    // 8. The given number, then the busy overlay. An empty one leaves today's history entry
    // in the field.
    if (!meetingNo.isEmpty())
        combo->lineEdit()->setText(meetingNo);
    else
        onMeetingNoCboBoxEditTextChanged(combo->currentText());
    spinner = new WaitingSpinnerWidget(this, true, true);
}

// Defined here because the unique_ptr needs the complete Ui::JoinMeeting to delete it, and the
// header only declares that class.
JoinMeeting::~JoinMeeting()
{
    // QObject would drop these connections by itself, but only after ui and the other members are
    // gone. Cutting them first keeps a manager signal from reaching a half-destroyed dialog.
    disconnect(weMeetManager, nullptr, this, nullptr);
}

void JoinMeeting::setMeetingNumber(const QString& meetingNo)
{
    // The combo reports the line edit's change as editTextChanged, so the edit rule has run and
    // m_meetingNo is up to date when this returns. A text the rule refuses leaves the number
    // accepted before.
    ui->cboBoxMeetingNo->lineEdit()->setText(meetingNo);
}

void JoinMeeting::setNickname(const QString& nickname)
{
    const QString accepted = acceptableNickname(nickname);
    if (accepted.isEmpty())
        return;
    // Set together with the field because linkJoinMeetingSlot sends m_nickname without reading the
    // field again.
    m_nickname = accepted;
    ui->lEditNickname->setText(accepted);
}

QString JoinMeeting::acceptableNickname(const QString& nickname)
{
    // Refused characters go first and the length is cut afterwards, so they do not use up any of
    // the 15 places: "Li-Wei 2" becomes "LiWei2".
    static const QRegularExpression refused(QStringLiteral("[^%1]").arg(kNicknameCharacters));
    return QString(nickname).remove(refused).left(MaxNicknameLength);
}

void JoinMeeting::toast(const QString& text)
{
    Snackbar::showToast(text, this, 2000);
}

// ---- history --------------------------------------------------------------------------

void JoinMeeting::buildHistoryDropDown()
{
    QComboBox* combo = ui->cboBoxMeetingNo;
    // Rows can carry widgets only in a QListWidget, so one serves as both model and view.
    // setModel() has to come before setView(): a QListWidget does not let the combo give it
    // another model.
    auto* list = new QListWidget(this);
    combo->setModel(list->model());
    combo->setView(list);
    combo->setCurrentIndex(-1);

    m_history.clear();
    if (baseValues->meetingHistory.isEmpty())
        return;
    // Expects an object whose "list" holds objects with code, name and time. Text that is not
    // valid JSON yields an empty document and so an empty history, and elements that are not
    // objects are skipped.
    const QJsonDocument doc = QJsonDocument::fromJson(baseValues->meetingHistory.toUtf8());
    const QJsonArray entries = doc.object().value(QStringLiteral("list")).toArray();
    for (const QJsonValue& v : entries) {
        if (v.isObject())
            m_history.append(v.toObject());
    }
    // The texts are 17-digit local times, so text order is time order.
    std::stable_sort(m_history.begin(), m_history.end(), [](const QJsonObject& a, const QJsonObject& b) {
        // Newest first. Entries with equal times keep their stored order, and an entry without a
        // time compares as empty text and sinks to the end, where the cut below reaches it first.
        return a.value(QStringLiteral("time")).toString() > b.value(QStringLiteral("time")).toString();
    });
    // No more rows than a join ever keeps, whatever the file holds.
    while (m_history.size() > MaxHistory)
        m_history.removeLast();

    // Rows arrive with the combo's signals held: the first row would otherwise become the
    // current one by itself.
    const bool wasBlocked = combo->blockSignals(true);
    for (const QJsonObject& entry : qAsConst(m_history)) {
        auto* item = new QListWidgetItem(list);
        // The combo copies this text into the number field when the row is picked. It is drawn
        // transparent because the row widget on top shows the name and number instead.
        item->setText(formatMeetingCode(entry.value(QStringLiteral("code")).toString(), kGroupSeparator));
        item->setForeground(QColor(Qt::transparent));
        item->setSizeHint(QSize(0, kRowHeight));
        list->setItemWidget(item, makeHistoryRow(entry));
    }
    if (!m_history.isEmpty()) {
        // Comes after the history rows, so row i of the list stays entry i of m_history. It has no
        // text of its own, and its link does the work.
        auto* clearItem = new QListWidgetItem(list);
        clearItem->setForeground(QColor(Qt::transparent));
        clearItem->setSizeHint(QSize(0, kRowHeight));
        list->setItemWidget(clearItem, makeClearRow());
    }
    combo->setCurrentIndex(-1);
    combo->lineEdit()->clear();
    combo->blockSignals(wasBlocked);

    if (m_history.isEmpty())
        return;
    // The list is sorted, so the first entry alone decides: if the newest join was today, its
    // number is put in the field. The first 8 characters of the 17-digit time are the day.
    const QString today = Clock::today().toString(QStringLiteral("yyyyMMdd"));
    if (m_history.first().value(QStringLiteral("time")).toString().left(8) == today)
        combo->setCurrentIndex(0);
}

// The row is returned without a parent; setItemWidget in the caller hands it to the list, which
// then owns it.
QWidget* JoinMeeting::makeHistoryRow(const QJsonObject& entry)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString name = entry.value(QStringLiteral("name")).toString();
    auto* nameLabel = new QLabel(row);
    nameLabel->setObjectName(QStringLiteral("leftSpaceQLabel"));
    nameLabel->setFixedWidth(kNameWidth);
    nameLabel->setText(
        nameLabel->fontMetrics().elidedText(OutsideText::cut(name), Qt::ElideRight, kNameWidth));
    nameLabel->setToolTip(OutsideText::toolTip(name));
    auto* codeLabel = new QLabel(row);
    codeLabel->setObjectName(QStringLiteral("leftSpaceQLabel"));
    codeLabel->setText(formatMeetingCode(entry.value(QStringLiteral("code")).toString(), kGroupSeparator));
    layout->addWidget(nameLabel);
    layout->addStretch();
    layout->addWidget(codeLabel);
    // The history is a file anyone with the user's rights could have written.
    OutsideText::makePlain(row);
    return row;
}

QWidget* JoinMeeting::makeClearRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* link = new QLabel(row);
    link->setObjectName(QStringLiteral("leftSpaceBlueQLabel"));
    // A label with a link, not a button: the href is what linkActivated passes to
    // clearMeetingHistory.
    link->setText(
        QStringLiteral("<style> a {text-decoration: none} </style> <a style = 'color: #006FFF' href = "
                       "'clearMeetingHis'>清空记录</a>"));
    connect(link, &QLabel::linkActivated, this, &JoinMeeting::clearMeetingHistory);
    auto* empty = new QLabel(row);
    empty->setObjectName(QStringLiteral("leftSpaceQLabel"));
    layout->addWidget(link);
    layout->addStretch();
    layout->addWidget(empty);
    return row;
}

void JoinMeeting::clearMeetingHistory(QString link)
{
    if (link != kClearLink)
        return;
    ui->cboBoxMeetingNo->hidePopup();
    ui->cboBoxMeetingNo->clear();
    // The parsed list and the stored text have to go together. With m_history left filled, the
    // next completed join would write the old entries back through updateHistory.
    m_history.clear();
    baseValues->meetingHistory.clear();
    saveMeetingHistory();
}

// Relies on recordSuccessfulJoin having set joinMeetingCode just before. The drop-down is not
// rebuilt, since both ways of completing a join close the dialog right after.
void JoinMeeting::updateHistory()
{
    const QString code = withoutSpaces(baseValues->joinMeetingCode);
    const QJsonObject entry{
        {QStringLiteral("code"), code},
        {QStringLiteral("name"), baseValues->meetingName},
        {QStringLiteral("time"), Clock::now().toString(QStringLiteral("yyyyMMddhhmmsszzz"))}};
    // A meeting joined before moves to the front with its new name and time instead of taking a
    // second row.
    for (int i = 0; i < m_history.size(); ++i) {
        if (m_history.at(i).value(QStringLiteral("code")).toString() == code) {
            m_history.removeAt(i);
            break;
        }
    }
    m_history.prepend(entry);
    // With five entries stored, joining a sixth meeting makes six and drops the oldest; rejoining
    // one of the five leaves five.
    while (m_history.size() > MaxHistory)
        m_history.removeLast();
    QJsonArray list;
    for (const QJsonObject& e : qAsConst(m_history))
        list.append(e);
    baseValues->meetingHistory = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("list"), list}}).toJson(QJsonDocument::Compact));
}

// ---- the number field -----------------------------------------------------------------

void JoinMeeting::onMeetingNoCboBoxEditTextChanged(QString arg1)
{
    // Writing the grouped text back with setEditText emits editTextChanged again, straight into
    // this slot. The flag ends that inner call, which would otherwise treat the dialog's own text
    // as typing.
    if (m_applyingEditRule)
        return;
    QLineEdit* edit = ui->cboBoxMeetingNo->lineEdit();
    const int cursor = edit ? edit->cursorPosition() : arg1.size();

    // Pasted invitation lines read "会议号：123 456 789"; the number follows the colon.
    int cut = 0;
    const int colon = arg1.indexOf(QChar(0xFF1A));
    if (colon >= 0)
        cut = colon + 1;
    QString text = arg1.mid(cut);
    // The same text up to the cursor, cleaned in the same way, so its length is the number of
    // digits before the cursor. A cursor standing before the colon counts as 0.
    QString beforeCursor = arg1.mid(cut, qMax(0, cursor - cut));
    text.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    beforeCursor.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));

    int typedBeforeCursor = beforeCursor.size();
    if (text.size() <= kMaxMeetingNoDigits && digitsOnly(text)) {
        m_acceptedNo = text;
    } else {
        // What was refused stood before the cursor.
        typedBeforeCursor -= text.size() - m_acceptedNo.size();
    }
    // Pasted or programmatically set text can differ from the accepted number by any length, so
    // the corrected count may fall outside it.
    typedBeforeCursor = qBound(0, typedBeforeCursor, m_acceptedNo.size());
    m_meetingNo = m_acceptedNo;

    const QString grouped = formatMeetingCode(m_acceptedNo, kGroupSeparator);
    m_applyingEditRule = true;
    if (ui->cboBoxMeetingNo->currentText() != grouped)
        ui->cboBoxMeetingNo->setEditText(grouped);
    if (edit)
        edit->setCursorPosition(groupedCursorPosition(grouped, typedBeforeCursor));
    m_applyingEditRule = false;
}

// ---- joining --------------------------------------------------------------------------

void JoinMeeting::onJoinMeetingBtnClicked()
{
    baseValues->appParameters.clear();
    // The field shows the grouped number; what is sent and measured below are the bare digits.
    m_meetingNo = withoutSpaces(ui->cboBoxMeetingNo->currentText());
    if (m_meetingNo.isEmpty()) {
        toast(QStringLiteral("请输入会议号"));
        return;
    }
    if (m_meetingNo.size() != 9) {
        toast(QStringLiteral("当前会议号无效"));
        return;
    }
    m_nickname = ui->lEditNickname->text();
    if (m_nickname.isEmpty()) {
        toast(QStringLiteral("请输入您的昵称"));
        return;
    }
    // wmTokenResultSlot passes these to the phone verification; a phone number left from an
    // earlier meeting link must not go along with a number typed by hand.
    m_linkTelephone.clear();
    m_linkCountryCode.clear();
    if (baseValues->isLogin) {
        // Signed in already: straight to the admission checks.
        m_sdkLoginAsked = true;
        // Calls the slot as if an SDK login had just succeeded: an empty result means success, and
        // the flag set above is what lets the call through. It goes on to the meeting summary.
        wmLoginCompleteSlot(QString());
        spinner->start();
        return;
    }
    sendGuestToken(QString(), QString());
    spinner->start();
}

void JoinMeeting::linkJoinMeetingSlot()
{
    spinner->start();
    if (!baseValues->appParameters.isEmpty()) {
        // Kept in members because appParameters is emptied below, while the phone verification
        // needs the values after the token answer has come.
        m_linkTelephone = baseValues->appParameters.value(QStringLiteral("phone"));
        m_linkCountryCode = baseValues->appParameters.value(QStringLiteral("mobileCountryCode"));
    }
    spinner->setTips(QStringLiteral("正在登录云会议..."));
    sendGuestToken(m_linkTelephone, m_linkCountryCode);
    baseValues->appParameters.clear();
}

void JoinMeeting::sendGuestToken(const QString& telephone, const QString& mobileCountryCode)
{
    // wmTokenResultSlot disconnects itself on each answer, so every request connects anew. The
    // unique connection keeps a second request, sent before the first is answered, from running
    // the slot twice.
    connect(tmTokenHttp, &TmTokenHttp::sendTmTokenResultSignal, this, &JoinMeeting::wmTokenResultSlot,
            Qt::UniqueConnection);
    tmTokenHttp->sendGuestToken(baseValues->serialNo, m_meetingNo, m_nickname, telephone, mobileCountryCode,
                                QString());
}

void JoinMeeting::wmTokenResultSlot(QString result)
{
    disconnect(tmTokenHttp, &TmTokenHttp::sendTmTokenResultSignal, this, &JoinMeeting::wmTokenResultSlot);
    if (!result.isEmpty()) {
        spinner->stop();
        toast(joinFailureForUser(result));
        return;
    }
    // An empty result only says that the request worked; where the guest goes next is read from
    // loginStatus. "2" leads to the phone verification and "1" to the SDK.
    if (baseValues->loginStatus == QLatin1String("2")) {
        spinner->stop();
        auto* verify =
            new PhoneNumberVerify(m_meetingNo, m_nickname, m_linkTelephone, m_linkCountryCode, nullptr);
        // The verification screen has no parent and answers through these two signals: either the
        // SDK sign-in resumes here, or the approval screen opens. Until then this dialog stays
        // open with its spinner stopped.
        connect(verify, &PhoneNumberVerify::sendWmSdkInitSignal, this, &JoinMeeting::wmSdkInitSlot);
        connect(verify, &PhoneNumberVerify::sendActivityApproveSignal, this,
                &JoinMeeting::activityApproveSlot);
        verify->move(pos());
        verify->show();
        return;
    }
    if (baseValues->loginStatus == QLatin1String("1")) {
        signInToSdk();
        return;
    }
    // The service answered with a status that has no road here: give the dialog back.
    qDebug() << "JoinMeeting: meeting token with loginStatus" << baseValues->loginStatus;
    spinner->stop();
    toast(QStringLiteral("暂时无法入会，请稍后重试"));
}

void JoinMeeting::signInToSdk()
{
    // Initialisation is skipped once the manager has it, so a second attempt goes directly to the
    // login.
    if (weMeetManager->isInitialized()) {
        askSdkLogin();
        return;
    }
    // After a failed initialisation these connections remain, and the next attempt passes here
    // again; the unique connection keeps each answer from arriving twice.
    connect(weMeetManager, &WeMeetManager::OnSDKInitializeFinishSignal, this,
            &JoinMeeting::wmSDKInitializeCompleteSlot, Qt::UniqueConnection);
    connect(weMeetManager, &WeMeetManager::OnSDKInitializeFailedSignal, this,
            &JoinMeeting::wmSDKInitializeFailedSlot, Qt::UniqueConnection);
    // Set before initialize() so that an answer given during the call itself is still recognised.
    m_sdkInitAsked = true;
    // An SDK that fails to initialise never answers; the dialog must not stay disabled.
    armWaitTimer();
    weMeetManager->initialize(baseValues->sdkId, baseValues->sdkToken,
                              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                              baseValues->versionName);
}

void JoinMeeting::wmSDKInitializeFailedSlot(QString msg)
{
    // Failures of an initialisation that this dialog did not ask for are ignored.
    if (!m_sdkInitAsked)
        return;
    m_sdkInitAsked = false;
    qDebug().noquote() << "JoinMeeting: SDK initialisation failed:" << msg;
    discardWaitTimer();
    spinner->stop();
    toast(QStringLiteral("云会议初始化失败，请稍后重试"));
}

void JoinMeeting::askSdkLogin()
{
    m_sdkLoginAsked = true;
    // Restarts the full wait: if initialisation took 4 of the 10 seconds, the login still gets 10,
    // not 6.
    armWaitTimer();
    weMeetManager->login();
}

// Reached from the phone verification and approval screens, which opened with the spinner stopped.
// For a signed-in user the login that follows leads through the summary and approval checks again,
// not straight into the meeting.
void JoinMeeting::wmSdkInitSlot()
{
    spinner->start();
    signInToSdk();
}

void JoinMeeting::wmSDKInitializeCompleteSlot()
{
    disconnect(weMeetManager, &WeMeetManager::OnSDKInitializeFinishSignal, this,
               &JoinMeeting::wmSDKInitializeCompleteSlot);
    if (!m_sdkInitAsked)
        return;
    m_sdkInitAsked = false;
    askSdkLogin();
}

void JoinMeeting::wmLoginCompleteSlot(QString result)
{
    // Sign-ins that other screens started are none of this dialog's business.
    if (!m_sdkLoginAsked)
        return;
    m_sdkLoginAsked = false;
    if (!result.isEmpty()) {
        spinner->stop();
        toast(QStringLiteral("加入会议失败，请重试！"));
        return;
    }
    if (baseValues->isLogin) {
        tmMtgSummaryHttp->send(m_meetingNo);
        return;
    }
    // Queued so that joinMeeting is called after the login signal has been fully delivered, not
    // from inside it. The slot is found by its name, so renaming it needs this text changed too.
    QMetaObject::invokeMethod(this, "wmJoinMeetingSlot", Qt::QueuedConnection);
}

void JoinMeeting::meetingSummaryResultSlot(QString result)
{
    switch (AdmissionCheck::afterSummary(result)) {
    case AdmissionCheck::SummaryStep::JoinNow: wmJoinMeetingSlot(); break;
    case AdmissionCheck::SummaryStep::CheckApproval:
        AdmissionCheck::sendApproval(activityApproveHttp, baseValues->phone, baseValues->mobileCountryCode);
        break;
    // No join follows and nothing is shown; stopping the spinner gives the user the dialog back.
    case AdmissionCheck::SummaryStep::Nothing: spinner->stop(); break;
    }
}

void JoinMeeting::checkActivityApproveResultSlot(QString result)
{
    const AdmissionCheck::Outcome outcome = AdmissionCheck::outcome(result);
    if (outcome == AdmissionCheck::Outcome::Join) {
        wmJoinMeetingSlot();
        return;
    }
    // Every outcome but Join waits for the user, so the overlay goes before the approval screen or
    // the notice appears.
    spinner->stop();
    if (AdmissionCheck::opensApprovalScreen(outcome)) {
        activityApproveSlot(AdmissionCheck::approvalPage(outcome), baseValues->phone,
                            baseValues->mobileCountryCode);
        return;
    }
    AdmissionCheck::showNotice(outcome, result, this);
}

void JoinMeeting::activityApproveSlot(QString url, QString telephone, QString mobileCountryCode)
{
    // Created without a parent, as a window of its own placed where this dialog stands; it reports
    // back through wmSdkInitSlot.
    auto* approve =
        new ActivityApprove(url, baseValues->summaryMeetingId, telephone, mobileCountryCode, nullptr);
    connect(approve, &ActivityApprove::sendWmSdkInitSignal, this, &JoinMeeting::wmSdkInitSlot);
    approve->move(pos());
    approve->show();
}

void JoinMeeting::wmJoinMeetingSlot()
{
    spinner->setTips(QStringLiteral("正在入会..."));
    spinner->start();
    // Set before the call, like the other flags; both the join answer and the waiting room answer
    // are dropped without it.
    m_joinAsked = true;
    weMeetManager->joinMeeting(m_meetingNo, m_nickname, ui->chkBoxOpenMic->isChecked(),
                               ui->chkBoxOpenCamera->isChecked(), baseValues->summaryJoinUrl);
    armWaitTimer();
}

void JoinMeeting::armWaitTimer()
{
    if (!m_waitTimer) {
        m_waitTimer = new QTimer(this);
        m_waitTimer->setObjectName(QStringLiteral("waitTimer"));
        connect(m_waitTimer, &QTimer::timeout, this, &JoinMeeting::stopWaitingSlot);
    }
    // Starting a running timer begins its interval anew, so one timer serves initialisation, login
    // and join in turn.
    m_waitTimer->start(WaitIntervalMs);
}

void JoinMeeting::discardWaitTimer()
{
    if (!m_waitTimer)
        return;
    m_waitTimer->stop();
    m_waitTimer->deleteLater();
    // The timer itself goes later, from the event loop; clearing the pointer now makes the next
    // armWaitTimer build a fresh one.
    m_waitTimer = nullptr;
}

void JoinMeeting::stopWaitingSlot()
{
    // Gives up the waiting display, not the request: the flags stay set, so a join answered after
    // 12 seconds still completes although the spinner went at 10.
    spinner->stop();
}

void JoinMeeting::recordSuccessfulJoin()
{
    // Has to precede updateHistory, which reads the code from here.
    baseValues->joinMeetingCode = m_meetingNo;
    baseValues->wmNickname = m_nickname;
    baseValues->micOn = ui->chkBoxOpenMic->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    baseValues->cameraOn =
        ui->chkBoxOpenCamera->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    saveMeetingSettings();
    // A meeting without a name gets no history row; its nickname and settings are still stored.
    if (!baseValues->meetingName.isEmpty())
        updateHistory();
    saveUserInfo();
}

void JoinMeeting::wmJoinMeetingCompleteSlot(QString result)
{
    if (!m_joinAsked)
        return;
    m_joinAsked = false;
    spinner->stop();
    if (result.isEmpty()) {
        recordSuccessfulJoin();
        discardWaitTimer();
        // Sent by hand because the dialog ends through close(), which reports rejected(). Both
        // signals go out before finish(), since closing also schedules the dialog's deletion.
        emit accepted();
        emit joinMeetingFinishSignal();
        finish();
        return;
    }
    qDebug() << "JoinMeeting: join refused:" << result;
    if (baseValues->isLogin) {
        // The home screen behind would close on the finish signal and leave a signed-in
        // user with no window at all; the dialog stays and says why instead.
        discardWaitTimer();
        toast(joinFailureForUser(result));
        return;
    }
    // A guest starts over from a new start screen; what went wrong is said before this
    // dialog goes, or the user would only see the start screen come back.
    discardWaitTimer();
    {
        TwoBtnDlg notice(QStringLiteral("知道了"), this);
        closeNoticeWithSession(notice);
        notice.setShowMsg(joinFailureForUser(result));
        notice.exec();
    }
    emit accepted();
    emit joinMeetingFinishSignal();
    // Asked again because exec() kept handling events while the notice was open, so the answer may
    // differ from the test above.
    if (!baseValues->isLogin)
        weMeetManager->logout();
    finish();
}

void JoinMeeting::wmLeaveWaitingRoomCompleteSlot(QString result)
{
    if (!m_joinAsked)
        return;
    spinner->stop();
    // A failure leaves m_joinAsked set, so a later answer to the same join is still taken. An
    // empty result counts as a completed join and is recorded like one.
    if (!result.isEmpty()) {
        toast(joinFailureForUser(result));
        return;
    }
    m_joinAsked = false;
    recordSuccessfulJoin();
    if (!baseValues->isLogin)
        emit joinMeetingFinishSignal();
    finish();
}

// No flag is checked: a forced logout ends the dialog whatever it was doing, and nothing is
// recorded.
void JoinMeeting::wmForcedLogoutCompleteSlot()
{
    spinner->stop();
    emit joinMeetingFinishSignal();
    finish();
}

void JoinMeeting::wmSDKErrorSlot(QString msg)
{
    qDebug() << "JoinMeeting: SDK error:" << msg;
    // The flags are left as they are, so a join or login answer that follows the error is still
    // handled.
    spinner->stop();
    toast(QStringLiteral("入会失败，请重试！"));
}

// ---- ends -----------------------------------------------------------------------------

void JoinMeeting::onCloseBtnClicked()
{
    // Closing hides the dialog, which reports rejected() and so comes back here once more.
    if (m_closing)
        return;
    m_closing = true;
    // Closing during a join abandons it: the meeting code is cleared and the status set back to
    // signed in. A guest is then also logged out, after the finish signal has gone out.
    if (weMeetManager->status() == WeMeetJoining) {
        baseValues->currentMeetingCode.clear();
        weMeetManager->setStatus(WeMeetSignedIn);
        if (!baseValues->isLogin) {
            emit joinMeetingFinishSignal();
            weMeetManager->logout();
        }
    }
    emit accepted();
    close();
}

void JoinMeeting::finish()
{
    // Set before close(), whose rejected() calls onCloseBtnClicked; without it accepted() would be
    // sent a second time and the abandoned-join handling could run after a completed join.
    m_closing = true;
    close();
}
