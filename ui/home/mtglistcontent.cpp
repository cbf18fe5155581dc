#include "mtglistcontent.h"

#include "dateitem.h"
#include "mtgitem.h"

#include <algorithm>

mtgListContent::mtgListContent(std::vector<MeetingRecord> records, std::function<void(mtgItem*)> setupRow,
                               QWidget* parent)
    : QWidget(parent), m_records(std::move(records)), m_setupRow(std::move(setupRow))
{
    setObjectName(QStringLiteral("backgroundWidget"));
    // A QWidget subclass paints no style-sheet background of its own; without this the
    // gaps between the rows show the scroll area's grey instead of the list's white.
    setAttribute(Qt::WA_StyledBackground, true);
    m_entries.reserve(m_records.size() * 2);
    // Groups are runs of equal dates in the service's order; nothing is sorted.
    QString previousDate;
    int y = 0;  // bottom of what has been placed so far
    for (int i = 0; i < static_cast<int>(m_records.size()); ++i) {
        const MeetingRecord& r = m_records[static_cast<size_t>(i)];
        int rowTop;
        if (i == 0 || r.date != previousDate) {
            previousDate = r.date;
            const int h0 = (y == 0) ? 0 : y + 20;
            m_entries.push_back({h0, true, i});
            rowTop = h0 + kHeaderHeight + 24;
        } else {
            rowTop = y + 25;
        }
        m_entries.push_back({rowTop, false, i});
        y = rowTop + kRowHeight;
    }
    m_height = y;
}

int mtgListContent::headerCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.header; }));
}

void mtgListContent::materialize(int top, int bottom)
{
    // The first entry whose bottom reaches top; rows are the tallest entries.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), top - kRowHeight,
                               [](const Entry& e, int value) { return e.y < value; });
    for (; it != m_entries.end() && it->y <= bottom; ++it) {
        if (it->made)
            continue;
        it->made = true;
        const MeetingRecord& r = m_records[static_cast<size_t>(it->record)];
        QWidget* made = nullptr;
        if (it->header) {
            auto* header = new dateItem(this);
            header->move(0, it->y);
            header->setDateInfo(r.date, r.weekday, r.isToday);
            made = header;
        } else {
            auto* row = new mtgItem(this);
            row->move(0, it->y);
            row->setMeetingInfo(r.startTime, r.endTime, r.mtgCode, r.mtgName, r.mtgId, r.hostUserId, r.isAct);
            if (m_setupRow)
                m_setupRow(row);
            made = row;
        }
        // Children made before the content is shown appear with it; later ones need this.
        if (isVisible())
            made->show();
    }
}

void mtgListContent::materializeAroundView()
{
    const QWidget* view = parentWidget();
    const int viewHeight = view ? view->height() : height();
    const int top = -y();
    // One screen ahead in each direction, so scrolling never shows a gap first.
    materialize(top - viewHeight, top + 2 * viewHeight);
}

void mtgListContent::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    materializeAroundView();
}

void mtgListContent::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    materializeAroundView();
}

void mtgListContent::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    materializeAroundView();
}
