#include "participantspanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariant>

ParticipantsPanel::ParticipantsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName("wtParticipantsPanel");
    setMinimumWidth(240);
    setMaximumWidth(320);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setObjectName("wtParticipantsContent");
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(10, 10, 10, 10);
    m_rows->setSpacing(6);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    rebuild();
}

void ParticipantsPanel::setParticipants(const QList<MeetingParticipant>& participants)
{
    m_participants = participants;
    rebuild();
}

void ParticipantsPanel::setWaitingList(const QList<MeetingParticipant>& waiting)
{
    m_waiting = waiting;
    rebuild();
}

void ParticipantsPanel::setHost(bool host)
{
    if (m_host == host)
        return;
    m_host = host;
    rebuild();
}

void ParticipantsPanel::rebuild()
{
    // The list is a few dozen rows at most and changes once a second at most, so it is
    // rebuilt whole rather than patched. Old rows leave the tree at once but die later: the
    // engine may answer an admit click with a new list while that button's signal runs.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    auto heading = [this](const QString& text) {
        auto* label = new QLabel(text);
        label->setProperty("heading", true);
        m_rows->addWidget(label);
    };
    if (m_host && !m_waiting.isEmpty()) {
        heading(QStringLiteral("等候室（%1）").arg(m_waiting.size()));
        for (const MeetingParticipant& p : m_waiting) {
            auto* row = new QWidget;
            row->setObjectName("wtWaitingRow");
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            auto* name = new QLabel(p.name);
            name->setObjectName("lblWaitingName");
            auto* admit = new QPushButton(QStringLiteral("准入"));
            admit->setObjectName("pBtnAdmit");
            admit->setProperty("participantId", p.id);
            const QString id = p.id;
            connect(admit, &QPushButton::clicked, this, [this, id] { emit admitRequested(id); });
            h->addWidget(name, 1);
            h->addWidget(admit);
            m_rows->addWidget(row);
        }
    }
    heading(QStringLiteral("参会者（%1）").arg(m_participants.size()));
    for (const MeetingParticipant& p : m_participants) {
        QStringList marks;
        if (p.self)
            marks << QStringLiteral("我");
        if (p.host)
            marks << QStringLiteral("主持人");
        QString text = p.name;
        if (!marks.isEmpty())
            text += QStringLiteral("（%1）").arg(marks.join(QStringLiteral("，")));
        QStringList states;
        if (p.sharing)
            states << QStringLiteral("共享中");
        states << (p.micOn ? QStringLiteral("麦克风开") : QStringLiteral("已静音"));
        states << (p.cameraOn ? QStringLiteral("视频开") : QStringLiteral("视频关"));
        auto* row = new QWidget;
        row->setObjectName("wtParticipantRow");
        row->setProperty("participantId", p.id);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLabel(text);
        name->setObjectName("lblParticipantName");
        auto* state = new QLabel(states.join(QStringLiteral(" · ")));
        state->setObjectName("lblParticipantState");
        state->setProperty("muted", !p.micOn);
        h->addWidget(name, 1);
        h->addWidget(state);
        m_rows->addWidget(row);
    }
    m_rows->addStretch();
}
