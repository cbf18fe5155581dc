#pragma once

#include <QList>
#include <QWidget>

#include "meetingparticipant.h"

class QLabel;
class QVBoxLayout;

// The side list of who is in the meeting, with the waiting room on top for the host.
class ParticipantsPanel : public QWidget {
    Q_OBJECT

public:
    explicit ParticipantsPanel(QWidget* parent = nullptr);

    void setParticipants(const QList<MeetingParticipant>& participants);
    void setWaitingList(const QList<MeetingParticipant>& waiting);
    void setHost(bool host);

signals:
    void admitRequested(const QString& id);

private:
    void rebuild();

    QList<MeetingParticipant> m_participants;
    QList<MeetingParticipant> m_waiting;
    bool m_host = false;
    QVBoxLayout* m_rows;
};
