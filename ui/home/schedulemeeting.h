#pragma once

#include "borderdialog.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class QTimer;
class TmMtgCreateHttp;
class TmMtgMaxPeopleHttp;
class TmMtgQueryDHttp;
class WaitingSpinnerWidget;

namespace Ui {
class ScheduleMeeting;
}

// Books a new meeting ("预定会议") or changes one the user hosts ("修改会议"): an empty
// meeting code means new, any other code means modify. Loads the organisation's capacity
// and, when modifying, the meeting's detail; sends one create request whose body carries
// the form together with the detail's values the form does not show. On success it emits
// sendTmMtgUpdatedSignal() (the home screen reloads its list) and closes.
class ScheduleMeeting : public BorderDialog {
    Q_OBJECT

public:
    explicit ScheduleMeeting(QString meetingCode, QWidget* parent = nullptr);
    ~ScheduleMeeting() override;

    // How long a request may run without giving any result before the overlay is ended
    // with a toast. Longer than the requests' own time-out, so theirs is seen first.
    void setAnswerTimeout(int ms);

    // The request body the confirm button would send now (without checking the form).
    QString requestBody() const;

    // start + 30 min × k for k = 1 … 48: the selectable ends.
    static QList<QDateTime> endTimeList(const QDateTime& start);
    // The wall-clock times 00:00, 00:30, … 23:30 of date that exist on that day.
    static QList<QDateTime> startTimeList(const QDate& date);
    // minute < 30: hh:30 of the same hour; otherwise the next full hour.
    static QDateTime defaultStart(const QDateTime& now);

signals:
    void ui_loaded();
    void sendTmMtgUpdatedSignal();

public slots:
    void onCloseBtnClicked();
    void onSetPasswordChkBoxToggled(bool checked);
    void onMtgStartDateChanged(QDate date);
    void loadTmMtgMaxPem();
    void loadTmMtgDetail();
    void tmMtgDetailResultSlot(QString result);
    void tmMtgCreateResultSlot(QString result);
    void tmMtgMaxPersonSlot(QString result);
    void comfirmBtnEnabledStatusSlot();
    void onBookMeetingBtnClicked();
    void wmForcedLogoutCompleteSlot();
    void startDateTimeChangedSlot(QDateTime datetime);
    void endDateTimeChangedSlot(QDateTime datetime);

private:
    // What the overlay is waiting for.
    enum class Pending { Nothing, Capacity, Detail, Create };

    void setUpForm();
    void setDefaultTimes();
    void resetEnd(const QDateTime& start);
    void fillFromDetail();
    void startWaiting(Pending what);
    void stopWaiting();
    void answerTimedOut();
    void toast(const QString& text);
    // A failed request's text as the user reads it; technical names go to the log.
    void showFailure(QString result);
    QDateTime startDateTime() const;
    QDateTime endDateTime() const;

    std::unique_ptr<Ui::ScheduleMeeting> ui;
    WaitingSpinnerWidget* m_spinner = nullptr;
    QString m_meetingCode;
    QJsonObject m_meetingDetail;
    QVariantMap m_meetingDetailMap;
    TmMtgQueryDHttp* m_tmMtgQueryDHttp = nullptr;
    TmMtgCreateHttp* m_tmMtgCreateHttp = nullptr;
    TmMtgMaxPeopleHttp* m_tmMtgMaxPeopleHttp = nullptr;
    QTimer* m_answerTimer = nullptr;
    Pending m_pending = Pending::Nothing;
};
