/*
 * Drives the form that books a meeting or changes an existing one, from the first defaults to the
 * single create request. The constructor fills in default times, then queues a chain that runs
 * from the event loop: the capacity request, then for an existing meeting the detail request,
 * whose reply overwrites the form. Both pickers and both date fields share one rule: a change of
 * start resets the end to half an hour later, so code that sets both must set the start first. One
 * pending value says which reply is awaited; it is set before each send and cleared by the reply
 * or by the timer, and the reply slots compare it to recognise late answers. The confirm button
 * checks the form, builds the body from the form plus the stored detail, and a successful reply
 * closes the dialog.
 */
#include "schedulemeeting.h"

#include "ui_schedulemeeting.h"

#include "basevalues.h"
#include "clock.h"
#include "httphelper.h"
#include "snackbar.h"
#include "tmmtgcreatehttp.h"
#include "tmmtgmaxpeoplehttp.h"
#include "tmmtgquerydhttp.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"
#include "windowdragger.h"
#include "zqdatetimecombobox.h"

#include <QCheckBox>
#include <QDebug>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegExp>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

namespace {

// In seconds, the step of both time lists. 48 steps make 86400, exactly fullDay, so the last
// offered end just passes the length check made when booking.
constexpr qint64 halfHour = 30 * 60;
constexpr qint64 fullDay = 24 * 3600;
// Longer than a request's own time-out (5000 ms), which reports itself.
constexpr int defaultAnswerTimeoutMs = 8000;

// Used twice: as the validator while typing, and again on confirming, because a validator also
// lets unfinished input such as "123" stand in the field.
const char* const passwordPattern = "^\\d{4,6}$";

// Gives the widget a shared object name, so that one name can stand for many widgets, and keeps
// its first name in the "formName" property. A second call changes the role but leaves "formName"
// alone. Afterwards a search by the form's name no longer finds the widget; the ui pointers still
// work.
void setRole(QWidget* widget, const char* role)
{
    if (!widget->property("formName").isValid())
        widget->setProperty("formName", widget->objectName());
    widget->setObjectName(QString::fromLatin1(role));
}

// A detail member as text: strings as they are, whole numbers without exponent or
// fraction (ids and phone numbers come as either), null and missing as "".
QString textOf(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // A number that survives the trip through qint64 is whole and is printed digit by digit:
        // 13800138000.0 gives "13800138000", not "1.38e+10". Others get 17 significant digits,
        // enough to read the same double back.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Arrays and objects end here as well, so a member of an unexpected kind becomes empty text.
    return QString();
}

// Seconds since 1970 as the service gives them (a number or digit text), read as an
// unsigned 32-bit value; 0 when there is none.
quint32 secondsOf(const QJsonValue& v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // 4294967295 is the largest unsigned 32-bit value. The range is tested before the cast,
        // because converting a double outside the target's range is undefined; zero, negative and
        // larger numbers all count as no time.
        return d > 0 && d <= 4294967295.0 ? quint32(d) : 0;
    }
    bool ok = false;
    // Empty text, other characters and values beyond 32 bits make toUInt fail, which gives the
    // same 0 that fillFromDetail() reads as "keep the default times".
    const quint32 n = v.toString().trimmed().toUInt(&ok);
    return ok ? n : 0;
}

// The fallback applies only when the key is missing; a key that is present with a null value is
// passed on as it is. For a new meeting the detail map is empty, so requestBody() gets the
// fallback for every key it asks for here.
QJsonValue valueOr(const QVariantMap& map, const QString& key, const QJsonValue& fallback)
{
    const auto it = map.constFind(key);
    return it == map.constEnd() ? fallback : QJsonValue::fromVariant(it.value());
}

} // namespace

// Order matters here: the form is set up first, since setUpForm() writes the texts for a new
// booking that the modify branch then replaces. The default times are set before the signals are
// connected, so filling the pickers does not run the slots that reset the end.
ScheduleMeeting::ScheduleMeeting(QString meetingCode, QWidget* parent)
    : BorderDialog(parent), ui(std::make_unique<Ui::ScheduleMeeting>()), m_meetingCode(std::move(meetingCode))
{
    ui->setupUi(this);
    setUpForm();
    // The two pickers are the same widget twice: their fields say which time each one sets.
    for (const auto& picker : {std::make_pair(ui->wtStartTime, QStringLiteral("开始时间")),
                               std::make_pair(ui->wtEndTime, QStringLiteral("结束时间"))}) {
        // Both children belong to the picker's inner structure, so each is looked up and tested
        // for null instead of being taken for granted.
        if (auto* edit = picker.first->findChild<QTimeEdit*>())
            edit->setAccessibleName(picker.second);
        if (auto* button = picker.first->findChild<QPushButton*>())
            button->setAccessibleName(QStringLiteral("选择") + picker.second);
    }
    setDefaultTimes();
    if (!m_meetingCode.isEmpty()) {
        setWindowTitle(QStringLiteral("修改会议"));
        ui->lblTitle->setText(QStringLiteral("修改会议"));
        ui->pBtnBookMeeting->setText(QStringLiteral("确认修改"));
    }

    // The three request objects are children of the dialog and go away with it, so a reply cannot
    // reach a deleted dialog through these connections.
    m_tmMtgQueryDHttp = new TmMtgQueryDHttp(this);
    m_tmMtgCreateHttp = new TmMtgCreateHttp(this);
    m_tmMtgMaxPeopleHttp = new TmMtgMaxPeopleHttp(this);
    connect(m_tmMtgQueryDHttp, &TmMtgQueryDHttp::sendTmMtgQueryDResultSignal, this,
            &ScheduleMeeting::tmMtgDetailResultSlot);
    connect(m_tmMtgCreateHttp, &TmMtgCreateHttp::sendTmMtgCreateResultSignal, this,
            &ScheduleMeeting::tmMtgCreateResultSlot);
    connect(m_tmMtgMaxPeopleHttp, &TmMtgMaxPeopleHttp::sendTmMtgMaxPeopleResultSignal, this,
            &ScheduleMeeting::tmMtgMaxPersonSlot);

    connect(ui->lEditMtgName, &QLineEdit::textChanged, this, &ScheduleMeeting::comfirmBtnEnabledStatusSlot);
    connect(ui->pBtnBookMeeting, &QPushButton::clicked, this, &ScheduleMeeting::onBookMeetingBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &ScheduleMeeting::onCloseBtnClicked);
    connect(ui->chkBoxSetPassword, &QCheckBox::toggled, this, &ScheduleMeeting::onSetPasswordChkBoxToggled);
    connect(ui->IEditMtgStartDate, &QDateTimeEdit::dateChanged, this,
            &ScheduleMeeting::onMtgStartDateChanged);
    connect(ui->wtStartTime, &ZQDateTimeComboBox::dateTimeChanged, this,
            &ScheduleMeeting::startDateTimeChangedSlot);
    connect(ui->wtEndTime, &ZQDateTimeComboBox::dateTimeChanged, this,
            &ScheduleMeeting::endDateTimeChangedSlot);
    // Queued, so the emit further down only posts the call: loading starts once control is back in
    // the event loop, after the constructor has finished and the spinner and timer exist.
    connect(this, &ScheduleMeeting::ui_loaded, this, &ScheduleMeeting::loadTmMtgMaxPem, Qt::QueuedConnection);

    m_spinner = new WaitingSpinnerWidget(this, true, true);
    m_answerTimer = new QTimer(this);
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(defaultAnswerTimeoutMs);
    connect(m_answerTimer, &QTimer::timeout, this, &ScheduleMeeting::answerTimedOut);
    emit ui_loaded();

    WeMeetManager* manager = WeMeetManager::instance();
    connect(manager, &WeMeetManager::OnForcedLogoutFinishSignal, this,
            &ScheduleMeeting::wmForcedLogoutCompleteSlot);
    // Joining a meeting through a link closes this dialog too, dropping whatever was typed.
    connect(manager, &WeMeetManager::linkJoinMeetingSignal, this, &ScheduleMeeting::onCloseBtnClicked);
}

ScheduleMeeting::~ScheduleMeeting() = default;

// Applies to later waits; if one is running, QTimer starts it again with the new length. A value
// below the requests' own time-out would make this timer's message come before theirs.
void ScheduleMeeting::setAnswerTimeout(int ms)
{
    m_answerTimer->setInterval(ms);
}

void ScheduleMeeting::setUpForm()
{
    // The dialog deletes itself after close(), so it has to be created on the heap and callers
    // must not use their pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setFixedSize(395, 687);
    setWindowTitle(QStringLiteral("预定会议"));
    new WindowDragger(this);

    setRole(ui->lblTitle, "messageQLabel");
    ui->lblTitle->setAlignment(Qt::AlignCenter);
    ui->lblTitle->setText(QStringLiteral("预定会议"));
    setRole(ui->pBtnClose, "titlePushButton");
    ui->pBtnClose->setText(QString());
    ui->pBtnClose->setIcon(QIcon(QStringLiteral(":/image/images/close.png")));
    ui->pBtnClose->setIconSize(QSize(12, 12));
    ui->pBtnClose->setToolTip(QStringLiteral("关闭"));
    setRole(ui->splitLineTop, "titleSplitLine");
    setRole(ui->splitLineBottom, "titleSplitLine");

    ui->scrollArea->setWidgetResizable(true);
    auto* bar = new QScrollBar(Qt::Vertical, ui->scrollArea);
    bar->setObjectName(QStringLiteral("shareInfoQScrollBar"));
    // The scroll area takes ownership of the new bar and deletes its former one, so no pointer to
    // the old bar may be kept.
    ui->scrollArea->setVerticalScrollBar(bar);

    setRole(ui->lEditMtgName, "normalQLineEdit");
    ui->lEditMtgName->setPlaceholderText(QStringLiteral("请输入会议主题"));
    ui->lEditMtgName->setMaxLength(50);

    for (QDateTimeEdit* edit : {ui->IEditMtgStartDate, ui->IEditMtgEndDate}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
    }
    ui->IEditMtgStartDate->setToolTip(QStringLiteral("开始日期"));
    ui->IEditMtgEndDate->setToolTip(QStringLiteral("结束日期"));

    // Shown until the capacity reply replaces it; if that request fails or times out, this text
    // stays.
    ui->lblMtgMaxPersonCount->setText(QStringLiteral("50人"));
    ui->lblMtgMaxPersonTips->setWordWrap(true);

    setRole(ui->IEditMtgPassword, "underlineQLineEdit");
    ui->IEditMtgPassword->setPlaceholderText(QStringLiteral("请输入4-6位数字密码"));
    ui->IEditMtgPassword->setClearButtonEnabled(true);
    ui->IEditMtgPassword->setMaxLength(6);
    // The validator blocks letters and a seventh digit while typing, but lets fewer than four
    // digits stand as unfinished input. The length is therefore checked again in
    // onBookMeetingBtnClicked().
    ui->IEditMtgPassword->setValidator(new QRegExpValidator(
        QRegExp(QString::fromLatin1(passwordPattern), Qt::CaseSensitive), ui->IEditMtgPassword));
    ui->IEditMtgPassword->clear();
    ui->IEditMtgPassword->hide();

    setRole(ui->pBtnBookMeeting, "defaultQPushButton");
    ui->pBtnBookMeeting->setText(QStringLiteral("预定会议"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->pBtnClose, ui->pBtnBookMeeting, ui->chkBoxSetPassword, ui->chkBoxSetWaitroom,
             ui->chkBoxSetPreJoin, ui->chkBoxSetMuteJoin, ui->chkBoxSetWatermark})
        w->setCursor(Qt::PointingHandCursor);

    // Return in a field must not take a button for the default one: it would close the
    // dialog (or book) while the user is still typing.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // The textChanged connection is made only later, so the button's first state is set by hand:
    // disabled, as long as the name is empty.
    comfirmBtnEnabledStatusSlot();
}

QDateTime ScheduleMeeting::defaultStart(const QDateTime& now)
{
    // Computed on the instant rather than on the wall clock, so that the start is right
    // after "now" also in the hour a daylight-saving change skips or repeats.
    const QTime t = now.time();
    // Seconds since the last full hour. At 10:12:20 this is 740, and 1800 - 740 = 1060 seconds
    // later it is 10:30:00. At exactly 10:00:00 the result is 10:30 as well.
    const qint64 intoHour = t.minute() * 60 + t.second();
    const QDateTime base = now.addMSecs(-t.msec());
    if (t.minute() < 30)
        return base.addSecs(halfHour - intoHour);
    // Goes one hour on and then back to that hour's beginning: 10:45:10 becomes 11:45:10, less
    // 2710 seconds is 11:00:00. Minute 30 itself takes this path, so 10:30 gives 11:00, and 23:40
    // gives 00:00 of the next day. The minutes are read again from the new time, since a clock
    // change within the hour may have shifted them.
    const QDateTime next = base.addSecs(3600);
    const QTime n = next.time();
    return next.addSecs(-(n.minute() * 60 + n.second()));
}

QList<QDateTime> ScheduleMeeting::startTimeList(const QDate& date)
{
    QList<QDateTime> list;
    // k = 47 gives 84600 seconds, which is 23:30. On a day whose clock jumps from 02:00 to 03:00
    // the entries 02:00 and 02:30 drop out and 46 remain, so callers must not assume a fixed
    // length or compute an index from the time.
    for (int k = 0; k < 48; ++k) {
        // A time the clock skips that day is left out rather than shown twice.
        const QDateTime dt(date, QTime(0, 0).addSecs(int(halfHour) * k));
        if (dt.isValid())
            list.append(dt);
    }
    return list;
}

QList<QDateTime> ScheduleMeeting::endTimeList(const QDateTime& start)
{
    QList<QDateTime> list;
    // Starts at k = 1, so no offered end equals the start. For a start at 10:30 the list runs from
    // 11:00 to 10:30 on the next day. Each entry carries its own date, which is how a pick past
    // midnight can move the end date.
    for (int k = 1; k <= 48; ++k)
        list.append(start.addSecs(halfHour * k));
    return list;
}

// Fills the four date and time fields from one reading of the clock. Called before the change
// signals are connected, so it has to set the end itself instead of relying on the start to reset
// it.
void ScheduleMeeting::setDefaultTimes()
{
    const QDateTime now = Clock::now();
    const QDateTime start = defaultStart(now);

    // Days before the default start cannot be picked. Late in the evening, from 23:30 on, that is
    // already tomorrow. fillFromDetail() lowers this limit for a meeting that began earlier.
    ui->IEditMtgStartDate->setMinimumDate(start.date());
    ui->IEditMtgStartDate->setDate(start.date());

    ui->wtStartTime->setTimeMode(ZQDateTimeComboBox::StartMode);
    ui->wtStartTime->setTimeList(startTimeList(now.date()));
    ui->wtStartTime->setDateTime(start);

    const QList<QDateTime> ends = endTimeList(start);
    const QDate first = ends.first().date();
    ui->wtEndTime->setTimeMode(ZQDateTimeComboBox::EndMode);
    ui->wtEndTime->setTimeList(ends);
    ui->wtEndTime->setDateTime(ends.first());
    // The range is set before the date, because a date outside the range would not be accepted.
    // With a start at 10:30 on the 24th it spans the 24th and 25th; with 23:30 the first end is
    // 00:00 on the 25th, so it spans the 25th and 26th.
    ui->IEditMtgEndDate->setDateRange(first, qMax(first.addDays(1), ends.last().date()));
    ui->IEditMtgEndDate->setDate(first);
}

// Rebuilds the list of ends for a new start and selects the first one, half an hour later. An end
// the user had chosen is lost, which is why fillFromDetail() sets the end last.
void ScheduleMeeting::resetEnd(const QDateTime& start)
{
    const QList<QDateTime> ends = endTimeList(start);
    // Across a daylight-saving change the 24-hour entry can fall two dates later.
    if (ui->IEditMtgEndDate->maximumDate() < ends.last().date())
        ui->IEditMtgEndDate->setMaximumDate(ends.last().date());
    ui->IEditMtgEndDate->setDate(ends.first().date());
    ui->wtEndTime->setTimeList(ends);
    ui->wtEndTime->setDateTime(ends.first());
}

// Joins the date field with the picker. The picker's entries carry the date they were built for,
// so after a change of day only their time of day counts: 14:30 picked from the 24th with the
// field on the 27th gives the 27th at 14:30. When the dates agree, the picked value is returned
// unchanged.
QDateTime ScheduleMeeting::startDateTime() const
{
    const QDate date = ui->IEditMtgStartDate->date();
    const QDateTime picked = ui->wtStartTime->dateTime();
    if (picked.date() == date)
        return picked;
    return ZQDateTimeComboBox::localDateTime(date, ui->wtStartTime->time());
}

QDateTime ScheduleMeeting::endDateTime() const
{
    const QDate date = ui->IEditMtgEndDate->date();
    const QDateTime picked = ui->wtEndTime->dateTime();
    // Returned as the instant it is, not rebuilt from date and time: in an hour the clock repeats,
    // the same wall-clock time stands for two instants. The rebuild below serves an end date that
    // was changed in its own field, which no slot here listens to.
    if (picked.date() == date)
        return picked;
    return ZQDateTimeComboBox::localDateTime(date, ui->wtEndTime->time());
}

void ScheduleMeeting::onCloseBtnClicked()
{
    close();
}

// Unchecking also empties the field, so a hidden password is not sent with the request and does
// not come back when the box is checked again.
void ScheduleMeeting::onSetPasswordChkBoxToggled(bool checked)
{
    ui->IEditMtgPassword->setVisible(checked);
    if (!checked)
        ui->IEditMtgPassword->clear();
}

void ScheduleMeeting::onMtgStartDateChanged(QDate date)
{
    // Allows the new day and the one after it, since a meeting may last up to 24 hours. It comes
    // before resetEnd(), whose first end can fall on the next day, as 00:00 does after a start at
    // 23:30.
    ui->IEditMtgEndDate->setDateRange(date, date.addDays(1));
    resetEnd(ZQDateTimeComboBox::localDateTime(date, ui->wtStartTime->time()));
}

void ScheduleMeeting::startDateTimeChangedSlot(QDateTime datetime)
{
    const QDate date = ui->IEditMtgStartDate->date();
    // Uses the picked value itself if it lies on the day in the date field, otherwise only its
    // time of day on that day; this is the same rule as in startDateTime(), so the end list fits
    // the start that will be sent.
    resetEnd(datetime.date() == date ? datetime : ZQDateTimeComboBox::localDateTime(date, datetime.time()));
}

void ScheduleMeeting::endDateTimeChangedSlot(QDateTime datetime)
{
    // Keeps the date field in step when the chosen end lies past midnight, so endDateTime() finds
    // equal dates and returns the picked value.
    ui->IEditMtgEndDate->setDate(datetime.date());
}

// First step of the loading chain. A new meeting gets its suggested name and two checked options
// here; when modifying, these are left for the detail to fill. Setting the name also enables the
// confirm button through textChanged.
void ScheduleMeeting::loadTmMtgMaxPem()
{
    if (m_meetingCode.isEmpty()) {
        ui->lEditMtgName->setText(QStringLiteral("%1预定的会议").arg(baseValues->tmPersonName));
        ui->chkBoxSetPreJoin->setChecked(true);
        ui->chkBoxSetMuteJoin->setChecked(true);
    }
    startWaiting(Pending::Capacity);
    m_tmMtgMaxPeopleHttp->send(baseValues->gatewayTenantInfo);
}

void ScheduleMeeting::loadTmMtgDetail()
{
    if (m_meetingCode.isEmpty())
        return;
    startWaiting(Pending::Detail);
    m_tmMtgQueryDHttp->send(baseValues->gatewayTenantInfo, m_meetingCode);
}

void ScheduleMeeting::tmMtgMaxPersonSlot(QString result)
{
    // A reply that comes after its own time-out was reported must not stop what the
    // overlay waits for now, nor load the detail twice.
    const bool waited = m_pending == Pending::Capacity;
    if (waited)
        stopWaiting();
    if (result.startsWith(QLatin1String("error:")))
        showFailure(result);
    else if (result.startsWith(QLatin1String("result:")))
        ui->lblMtgMaxPersonCount->setText(
            QStringLiteral("%1人").arg(result.remove(QStringLiteral("result:"))));
    // The detail is loaded after a failed capacity request too, since the capacity is only shown
    // and nothing in the form depends on it. For a new meeting the call returns at once.
    if (waited)
        loadTmMtgDetail();
}

void ScheduleMeeting::tmMtgDetailResultSlot(QString result)
{
    if (m_pending != Pending::Detail)
        return; // late, after its time-out was reported: the user may be editing already
    stopWaiting();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(result.toUtf8(), &error);
    // Text that is not JSON is taken for a message and shown as it came. An empty array, or JSON
    // that is not an array, leaves the form as it is.
    if (error.error != QJsonParseError::NoError) {
        toast(result);
        return;
    }
    if (!doc.isArray() || doc.array().isEmpty())
        return;
    m_meetingDetail = doc.array().first().toObject();
    // The same detail is kept in two forms: requestBody() reads nested members from the object and
    // values with a fallback from the map. Both must be replaced together.
    m_meetingDetailMap = m_meetingDetail.toVariantMap();
    fillFromDetail();
}

void ScheduleMeeting::fillFromDetail()
{
    const QJsonObject& d = m_meetingDetail;
    ui->lEditMtgName->setText(QStringLiteral("%1").arg(textOf(d.value(QStringLiteral("subject")))));

    const quint32 startSecs = secondsOf(d.value(QStringLiteral("startTime")));
    const quint32 endSecs = secondsOf(d.value(QStringLiteral("endTime")));
    // If either time is missing or unreadable, both defaults stay, so the form does not mix a
    // stored start with a default end.
    if (startSecs > 0 && endSecs > 0) {
        const QDateTime start = QDateTime::fromSecsSinceEpoch(startSecs);
        const QDateTime end = QDateTime::fromSecsSinceEpoch(endSecs);
        // A meeting that began on an earlier day is shown as it is; booking it unchanged
        // is then refused with the start-time message.
        if (start.date() < ui->IEditMtgStartDate->minimumDate())
            ui->IEditMtgStartDate->setMinimumDate(start.date());
        // Start first: every start change resets the end, so the end must come after it.
        ui->IEditMtgStartDate->setDate(start.date());
        ui->wtStartTime->setDateTime(start);
        ui->IEditMtgEndDate->setDate(end.date());
        ui->wtEndTime->setDateTime(end);
    }

    const QJsonValue password = d.value(QStringLiteral("password"));
    if (!password.isUndefined() && !password.isNull()) {
        // The box comes first: its toggled signal shows the field, and the text is then filled in.
        // A password that is present but empty still checks the box.
        ui->chkBoxSetPassword->setChecked(true);
        ui->IEditMtgPassword->setText(textOf(password));
    }

    const QJsonObject settings = d.value(QStringLiteral("settings")).toObject();
    const struct {
        const char* key;
        QCheckBox* box;
    } options[] = {{"autoInWaitingRoom", ui->chkBoxSetWaitroom},
                   {"allowInBeforeHost", ui->chkBoxSetPreJoin},
                   {"muteEnableJoin", ui->chkBoxSetMuteJoin},
                   {"allowScreenSharedWatermark", ui->chkBoxSetWatermark}};
    for (const auto& option : options) {
        const QJsonValue v = settings.value(QLatin1String(option.key));
        // A missing setting leaves the box as it is. The detour through QVariant also accepts
        // text, so "false" and "0" uncheck the box and "true" checks it.
        if (!v.isUndefined())
            option.box->setChecked(v.toVariant().toBool());
    }
}

void ScheduleMeeting::comfirmBtnEnabledStatusSlot()
{
    ui->pBtnBookMeeting->setEnabled(!ui->lEditMtgName->text().isEmpty());
}

// Builds the body from three sources: what the form shows, what the detail holds but the form does
// not show, and fixed fallbacks. Several keys differ between detail and request, for example
// "autoInWaitingRoom" is read and "enableWaitingRoom" is sent, so the two sets of names must not
// be merged.
QString ScheduleMeeting::requestBody() const
{
    const QVariantMap& d = m_meetingDetailMap;
    const QString subject = ui->lEditMtgName->text();
    const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:00");

    QJsonObject body;
    body.insert(QStringLiteral("subject"), subject);
    // Sent as local wall-clock text without a zone, while the detail delivers seconds since 1970.
    // The format writes the seconds as a fixed 00.
    body.insert(QStringLiteral("startTime"), startDateTime().toString(timeFormat));
    body.insert(QStringLiteral("endTime"), endDateTime().toString(timeFormat));
    body.insert(QStringLiteral("needPassword"), ui->chkBoxSetPassword->isChecked());
    body.insert(QStringLiteral("password"), ui->IEditMtgPassword->text());
    body.insert(QStringLiteral("enableWaitingRoom"), ui->chkBoxSetWaitroom->isChecked());
    body.insert(QStringLiteral("enterBeforeHost"), ui->chkBoxSetPreJoin->isChecked());
    body.insert(QStringLiteral("muteEnableJoin"), ui->chkBoxSetMuteJoin->isChecked());
    body.insert(QStringLiteral("enableWatermark"), ui->chkBoxSetWatermark->isChecked());

    // Empty for a new meeting, because no detail was loaded.
    body.insert(QStringLiteral("id"), textOf(m_meetingDetail.value(QStringLiteral("meetingId"))));
    body.insert(QStringLiteral("meetingType"), valueOr(d, QStringLiteral("meetingType"), 1));
    const QJsonArray hosts = m_meetingDetail.value(QStringLiteral("currentHosts")).toArray();
    body.insert(QStringLiteral("host"),
                hosts.isEmpty() ? QString()
                                : textOf(hosts.first().toObject().value(QStringLiteral("userId"))));
    body.insert(QStringLiteral("enableLive"), valueOr(d, QStringLiteral("enableLive"), true));

    const QString recordType = textOf(
        m_meetingDetail.value(QStringLiteral("settings")).toObject().value(QStringLiteral("autoRecordType")));
    // "cloud" sends enableRecord true with recordType 2, "local" sends true with 1. With "none" or
    // no value, enableRecord is false and recordType is left out.
    body.insert(QStringLiteral("enableRecord"), !recordType.isEmpty() && recordType != QLatin1String("none"));
    if (recordType == QLatin1String("cloud"))
        body.insert(QStringLiteral("recordType"), 2);
    else if (recordType == QLatin1String("local"))
        body.insert(QStringLiteral("recordType"), 1);

    const QJsonObject live = m_meetingDetail.value(QStringLiteral("liveConfig")).toObject();
    const QVariantMap liveMap = live.toVariantMap();
    body.insert(QStringLiteral("enableLiveReplay"),
                valueOr(liveMap, QStringLiteral("enableLiveReplay"), true));
    body.insert(QStringLiteral("enableLiveIm"), valueOr(liveMap, QStringLiteral("enableLiveIm"), false));
    // Only a missing live subject is replaced by the meeting's name; one that is present but empty
    // is sent back empty.
    body.insert(QStringLiteral("liveSubject"), live.contains(QStringLiteral("liveSubject"))
                                                   ? textOf(live.value(QStringLiteral("liveSubject")))
                                                   : subject);
    body.insert(QStringLiteral("liveSummary"), textOf(live.value(QStringLiteral("liveSummary"))));
    body.insert(QStringLiteral("livePassword"), textOf(live.value(QStringLiteral("livePassword"))));
    body.insert(QStringLiteral("idel"), false);

    // Every invitee goes back as the detail lists it, a phone-only one (no platform user)
    // with empty ids: borrowing another guest's id would merge two invitees into one
    // person, and the service would keep only one of them.
    QJsonArray guestList;
    for (const QJsonValue& gv : m_meetingDetail.value(QStringLiteral("guests")).toArray()) {
        const QJsonObject g = gv.toObject();
        const QString id = textOf(g.value(QStringLiteral("userId")));
        QJsonObject guest{{QStringLiteral("id"), id},
                          {QStringLiteral("userId"), id},
                          {QStringLiteral("personName"), textOf(g.value(QStringLiteral("guestName")))},
                          {QStringLiteral("telephone"), textOf(g.value(QStringLiteral("phoneNumber")))}};
        // The number alone does not say which country it belongs to.
        const QString areaCode = textOf(g.value(QStringLiteral("areaCode")));
        if (!areaCode.isEmpty())
            guest.insert(QStringLiteral("areaCode"), areaCode);
        guestList.append(guest);
    }
    body.insert(QStringLiteral("guest"), guestList);
    body.insert(QStringLiteral("joinUrl"), textOf(m_meetingDetail.value(QStringLiteral("joinUrl"))));

    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void ScheduleMeeting::onBookMeetingBtnClicked()
{
    // One press, one booking: a second one while the first is on its way would book twice.
    if (m_pending == Pending::Create)
        return;
    // Read once, so start and end are compared with the same instant. A start equal to now passes,
    // while 10:30:00 is refused at 10:30:05.
    const QDateTime now = Clock::now();
    const QDateTime start = startDateTime();
    const QDateTime end = endDateTime();

    if (start < now) {
        toast(QStringLiteral("会议开始时间应大于当前时间"));
        return;
    }
    if (end < now) {
        toast(QStringLiteral("会议结束时间应大于当前时间"));
        return;
    }
    if (!(start < end)) {
        toast(QStringLiteral("会议开始时间应小于结束时间"));
        return;
    }
    // Measured in seconds: a day with a daylight-saving change is not 24 hours long, and
    // the list's last entry (start + 24 h) must stay acceptable on it.
    if (start.secsTo(end) > fullDay) {
        toast(QStringLiteral("会议总时长不得超出24小时"));
        return;
    }
    if (ui->chkBoxSetPassword->isChecked()) {
        const QString password = ui->IEditMtgPassword->text();
        if (password.isEmpty()) {
            toast(QStringLiteral("入会密码不能为空"));
            return;
        }
        if (!QRegularExpression(QString::fromLatin1(passwordPattern)).match(password).hasMatch()) {
            toast(QStringLiteral("请输入4-6位数字密码"));
            return;
        }
    }

    // The body is built only after all checks have passed, since requestBody() itself does not
    // check the form.
    const QString body = requestBody();
    qDebug().noquote() << (m_meetingCode.isEmpty() ? QStringLiteral("预定会议")
                                                   : QStringLiteral("修改会议 %1").arg(m_meetingCode))
                       << start.toString(QStringLiteral("yyyy-MM-dd hh:mm")) << "-"
                       << end.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    // Marked as pending before sending, so the reply slot recognises the result however soon it
    // arrives, and a second press returns at the top of this method.
    startWaiting(Pending::Create);
    m_tmMtgCreateHttp->send(baseValues->gatewayTenantInfo, body);
}

void ScheduleMeeting::tmMtgCreateResultSlot(QString result)
{
    if (m_pending != Pending::Create) {
        // The user was told the booking failed and may be changing it: not closed now.
        qDebug().noquote() << QStringLiteral("ScheduleMeeting: create result after the wait ended, not used");
        return;
    }
    stopWaiting();
    if (result.isEmpty() || result.startsWith(QLatin1String("result:"))) {
        // Listeners are told before close(), which schedules this object's deletion. Empty text
        // counts as success, the same as a "result:" reply.
        emit sendTmMtgUpdatedSignal();
        close();
    } else if (result.startsWith(QLatin1String("error:"))) {
        showFailure(result);
    }
}

// Text that userMessage() hands back unchanged is shown without its "error:" prefix. If it was
// translated, the user sees the translation and the original goes to the log.
void ScheduleMeeting::showFailure(QString result)
{
    const QString message = HttpHelper::userMessage(result);
    if (message == result) {
        toast(result.remove(QStringLiteral("error:"))); // the service's own words
        return;
    }
    qDebug().noquote() << QStringLiteral("ScheduleMeeting: request failed: %1").arg(result);
    toast(message);
}

void ScheduleMeeting::wmForcedLogoutCompleteSlot()
{
    close();
}

// Starts or restarts the one overlay and the one timer. Only a single wait is tracked, so a new
// call replaces the previous one and gets the full interval again.
void ScheduleMeeting::startWaiting(Pending what)
{
    m_pending = what;
    m_spinner->start();
    m_answerTimer->start();
}

// Clears the pending value as well as the display: from here on a late detail or create result is
// dropped by its slot.
void ScheduleMeeting::stopWaiting()
{
    m_pending = Pending::Nothing;
    m_answerTimer->stop();
    m_spinner->stop();
}

void ScheduleMeeting::answerTimedOut()
{
    // The request was answered with something that gives no result (for instance a
    // capacity that is not a number): end the wait as a time-out would.
    const Pending what = m_pending;
    qDebug().noquote() << QStringLiteral("ScheduleMeeting: no result from the service");
    stopWaiting();
    toast(QStringLiteral("请求超时"));
    // A missing capacity does not end the chain: the detail is still requested, just as after a
    // capacity error.
    if (what == Pending::Capacity)
        loadTmMtgDetail();
}

void ScheduleMeeting::toast(const QString& text)
{
    Snackbar::showToast(text, this, 2000);
}
