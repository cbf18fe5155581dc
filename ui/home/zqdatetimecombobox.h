#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>
#include <QWidget>

#include <memory>

class QListWidget;
class QListWidgetItem;
class QTimeEdit;

namespace Ui {
class ZQDateTimeComboBox;
}

// The time field of the schedule dialog: an "hh:mm" editor with a button that drops down
// the owner's preset date-times. In end mode every row also shows the meeting length it
// gives ("(30分钟)", "(1小时)", … "(24小时)"), so an end is chosen by its duration.
//
// The editor keeps the whole date-time it was given: picking a row after midnight hands
// the next day's date back to the owner, which moves its end date with it.
//
// While the list is open the widget is 190 px tall and lies over the widgets below it,
// so the owner places it without a layout.
class ZQDateTimeComboBox : public QWidget {
    Q_OBJECT

public:
    enum Mode { StartMode = 0, EndMode = 1 };

    explicit ZQDateTimeComboBox(QWidget* parent = nullptr);
    ~ZQDateTimeComboBox() override;

    void setTimeMode(int mode);
    int timeMode() const { return m_mode; }
    void setTimeList(QList<QDateTime> list);
    QList<QDateTime> timeList() const { return m_timeList; }
    void setDateTime(QDateTime dt);
    QDateTime dateTime() const;
    // The time the editor shows.
    QTime time() const;
    bool isListOpen() const;

    // date + time as local time. A wall-clock time that does not exist on that day (the
    // hour skipped when daylight-saving time begins) is read with the offset in force just
    // before the gap, i.e. moved forward by the gap, instead of giving an invalid value.
    static QDateTime localDateTime(const QDate& date, const QTime& time);

signals:
    void dateTimeChanged(QDateTime datetime);

public slots:
    void showTimeList();
    void setTimeBySelect(QListWidgetItem* item);
    void onShowListBtnClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeTimeList();
    QListWidgetItem* addRow(const QDateTime& dt, const QString& text);

    std::unique_ptr<Ui::ZQDateTimeComboBox> ui;
    QList<QDateTime> m_timeList;
    int m_mode = StartMode;
    // The whole value: the editor shows only its time. Kept as given (with its offset), so
    // that a picked entry in the repeated hour of a daylight-saving change stays itself.
    QDateTime m_value;
};
