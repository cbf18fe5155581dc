#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <set>
#include <vector>

class dateItem;
class mtgItem;

// What one row of the meeting list shows, derived from one meeting of the query result.
struct MeetingRecord {
    QString startTime; // "hh:mm"
    QString endTime;   // "hh:mm"
    QString date;      // "1月24日"
    QString weekday;   // short Chinese day name
    QString mtgCode;
    QString mtgId;
    QString mtgName;
    QString isAct;      // "true" for activity meetings
    QString isToday;    // "今天" or empty
    QString hostUserId; // first current host, empty when none
};

// The content of the home screen's list: date headers and meeting rows at fixed positions
// in one tall widget. The positions of all of them are fixed when the list is built, but
// the widgets are made only when they come near the visible part of the scroll area, so a
// list of thousands of meetings costs no more to show than a screenful. Once the pools
// below are full, the header or row farthest from the view is moved to the place coming
// into view and filled with that place's meeting, so a list of any length holds at most
// that many widgets.
class mtgListContent : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 30;
    static constexpr int kRowHeight = 60;
    // A row costs about 90 KB, a header about 45 KB (mostly the style sheet's per-widget
    // rules). Lists of a few hundred meetings never reuse a widget, so a row once seen
    // stays the same object; longer ones stay within about 35 MB.
    static constexpr int kRowPoolSize = 320;
    static constexpr int kHeaderPoolSize = 128;

    // setupRow is called once for every row widget made, after it was first filled; a
    // reused row keeps what it set up (its connections) and only gets the new meeting.
    mtgListContent(std::vector<MeetingRecord> records, std::function<void(mtgItem*)> setupRow,
                   QWidget* parent = nullptr);

    // Bottom of the last row: the height the content needs.
    int contentHeight() const { return m_height; }
    int headerCount() const;
    int rowCount() const { return static_cast<int>(m_records.size()); }

    // Makes (or moves there from far away) the headers and rows that overlap [top, bottom]
    // in the content's coordinates.
    void materialize(int top, int bottom);

protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Entry {
        int y;
        bool header;
        int record;
        QWidget* widget = nullptr; // the header or row showing this entry now, if any
    };

    void materializeAroundView();
    // Gives entry a widget: a new one while the pool of its kind has room, else the one
    // farthest outside [windowFirst, windowEnd), the entries about to be shown.
    void bind(int entry, int windowFirst, int windowEnd);

    std::vector<MeetingRecord> m_records;
    std::function<void(mtgItem*)> m_setupRow;
    std::vector<Entry> m_entries; // in ascending y
    // Entries that have a widget now, by kind; ordered, so the farthest from the view is
    // at one of the two ends.
    std::set<int> m_boundHeaders;
    std::set<int> m_boundRows;
    int m_height = 0;
};
