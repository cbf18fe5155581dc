#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class dateItem;
class mtgItem;

// What one row of the meeting list shows, derived from one meeting of the query result.
struct MeetingRecord {
    QString startTime;   // "hh:mm"
    QString endTime;     // "hh:mm"
    QString date;        // "1月24日"
    QString weekday;     // short Chinese day name
    QString mtgCode;
    QString mtgId;
    QString mtgName;
    QString isAct;       // "true" for activity meetings
    QString isToday;     // "今天" or empty
    QString hostUserId;  // first current host, empty when none
};

// The content of the home screen's list: date headers and meeting rows at fixed positions
// in one tall widget. The positions of all of them are fixed when the list is built, but
// the widgets are made only when they come near the visible part of the scroll area, so a
// list of thousands of meetings costs no more to show than a screenful.
class mtgListContent : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 30;
    static constexpr int kRowHeight = 60;

    // setupRow is called once for every row made, after it was filled.
    mtgListContent(std::vector<MeetingRecord> records, std::function<void(mtgItem*)> setupRow,
                   QWidget* parent = nullptr);

    // Bottom of the last row: the height the content needs.
    int contentHeight() const { return m_height; }
    int headerCount() const;
    int rowCount() const { return static_cast<int>(m_records.size()); }

    // Makes the headers and rows that overlap [top, bottom] in the content's coordinates.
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
        bool made = false;
    };

    void materializeAroundView();

    std::vector<MeetingRecord> m_records;
    std::function<void(mtgItem*)> m_setupRow;
    std::vector<Entry> m_entries;  // in ascending y
    int m_height = 0;
};
