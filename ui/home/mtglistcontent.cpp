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
    int y = 0; // bottom of what has been placed so far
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
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.header; }));
}

void mtgListContent::materialize(int top, int bottom)
{
    // The first entry whose bottom reaches top (rows are the tallest entries), and the first
    // one below bottom.
    const auto first = std::lower_bound(m_entries.begin(), m_entries.end(), top - kRowHeight,
                                        [](const Entry& e, int value) { return e.y < value; });
    const auto end = std::upper_bound(first, m_entries.end(), bottom,
                                      [](int value, const Entry& e) { return value < e.y; });
    const int windowFirst = static_cast<int>(first - m_entries.begin());
    const int windowEnd = static_cast<int>(end - m_entries.begin());
    for (int i = windowFirst; i < windowEnd; ++i) {
        if (!m_entries[static_cast<size_t>(i)].widget)
            bind(i, windowFirst, windowEnd);
    }
}

void mtgListContent::bind(int index, int windowFirst, int windowEnd)
{
    Entry& e = m_entries[static_cast<size_t>(index)];
    std::set<int>& bound = e.header ? m_boundHeaders : m_boundRows;
    const size_t limit = static_cast<size_t>(e.header ? kHeaderPoolSize : kRowPoolSize);

    QWidget* widget = nullptr;
    if (bound.size() >= limit) {
        // Take the widget farthest from what is about to be shown; one inside it is never
        // taken (a view taller than a full pool simply gets more widgets).
        const int low = *bound.begin();
        const int high = *bound.rbegin();
        const bool lowFree = low < windowFirst;
        const bool highFree = high >= windowEnd;
        int victim = -1;
        if (lowFree && highFree) {
            const int above =
                m_entries[static_cast<size_t>(windowFirst)].y - m_entries[static_cast<size_t>(low)].y;
            const int below =
                m_entries[static_cast<size_t>(high)].y - m_entries[static_cast<size_t>(windowEnd - 1)].y;
            victim = above >= below ? low : high;
        } else if (lowFree) {
            victim = low;
        } else if (highFree) {
            victim = high;
        }
        if (victim >= 0) {
            Entry& old = m_entries[static_cast<size_t>(victim)];
            widget = old.widget;
            old.widget = nullptr;
            bound.erase(victim);
        }
    }

    const bool fresh = (widget == nullptr);
    if (fresh)
        widget =
            e.header ? static_cast<QWidget*>(new dateItem(this)) : static_cast<QWidget*>(new mtgItem(this));
    e.widget = widget;
    bound.insert(index);
    widget->move(0, e.y);
    const MeetingRecord& r = m_records[static_cast<size_t>(e.record)];
    if (e.header)
        static_cast<dateItem*>(widget)->setDateInfo(r.date, r.weekday, r.isToday);
    else
        static_cast<mtgItem*>(widget)->setMeetingInfo(r.startTime, r.endTime, r.mtgCode, r.mtgName, r.mtgId,
                                                      r.hostUserId, r.isAct);
    if (fresh) {
        if (!e.header && m_setupRow)
            m_setupRow(static_cast<mtgItem*>(widget));
        // Children made before the content is shown appear with it; later ones need this.
        if (isVisible())
            widget->show();
    } else {
        // Keeps the children in the order they were last placed, the newest last, as when
        // every widget was made where it was needed.
        widget->raise();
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
