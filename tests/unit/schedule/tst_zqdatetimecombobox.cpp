// The date-time picker through its real widgets: rows in both modes, the current row,
// opening and closing, picking, typing, and the date it keeps.

#include "scheduletestkit.h"
#include "zqdatetimecombobox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace ScheduleKit;

namespace {

// Returns count stamps, the first of them being first itself, so 48 entries from 00:00 end at
// 23:30. addSecs() carries into the date: four entries from 23:00 are 23:00 and 23:30, then 00:00
// and 00:30 of the next day.
QList<QDateTime> halfHours(const QDateTime& first, int count)
{
    QList<QDateTime> out;
    for (int k = 0; k < count; ++k)
        out << first.addSecs(1800 * k);
    return out;
}

// A fixed date keeps the expected values independent of the day the tests run.
const QDate day(2030, 6, 12);

} // namespace

// Qt Test calls init() before and cleanup() after each case, so a picker starts without the list,
// value or mode set by the case before. Signals are counted with a QSignalSpy, and the list is
// worked through the helpers of ScheduleKit.
class TestZQDateTimeComboBox : public QObject {
    Q_OBJECT

    // A window with the picker placed as the schedule dialog places it, and a line edit
    // below it to take the focus away.
    QWidget* window = nullptr;
    ZQDateTimeComboBox* box = nullptr;
    QLineEdit* other = nullptr;

private slots:
    void init()
    {
        window = new QWidget;
        window->resize(300, 300);
        other = new QLineEdit(window);
        other->setGeometry(10, 60, 200, 30);
        box = new ZQDateTimeComboBox(window);
        box->setGeometry(10, 10, 117, 30);
        window->show();
        QApplication::setActiveWindow(window);
        // The cases that wait for hasFocus() need an active window, since a widget in an inactive
        // one does not get the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    void cleanup()
    {
        // Takes box and other with it, as both are children of window; init() sets all three
        // pointers again before the next case.
        delete window;
        window = nullptr;
    }

    void rolesAndClosedState()
    {
        // These three parts share one object name, so they are asked for by their role names and
        // the shared name is what gets checked.
        QCOMPARE(find<QWidget*>(box, "wtBackground")->objectName(), QStringLiteral("ZQDateTimeComboBox"));
        QCOMPARE(find<QTimeEdit*>(box, "tEditTime")->objectName(), QStringLiteral("ZQDateTimeComboBox"));
        QCOMPARE(find<QPushButton*>(box, "pBtnShowList")->objectName(), QStringLiteral("ZQDateTimeComboBox"));
        QListWidget* list = listOf(box);
        QCOMPARE(list->objectName(), QStringLiteral("timeQListWidget"));
        QCOMPARE(list->verticalScrollBar()->objectName(), QStringLiteral("phoneAreaCodeQScrollBar"));
        QCOMPARE(find<QTimeEdit*>(box, "tEditTime")->displayFormat(), QStringLiteral("hh:mm"));
        QVERIFY(list->isHidden());
        QVERIFY(!box->isListOpen());
    }

    void endModeRowsShowDurations()
    {
        // The picker is not given start itself, only a list that begins 30 minutes after it. Row k
        // must therefore read k + 1 half hours: row 46 is 47 half hours, 23.5 hours, at 22:30 the
        // next day.
        const QDateTime start(day, QTime(23, 0));
        box->setTimeMode(ZQDateTimeComboBox::EndMode);
        box->setTimeList(halfHours(start.addSecs(1800), 48));
        box->setDateTime(start.addSecs(1800));
        box->showTimeList();
        const QStringList rows = rowTexts(box);
        QCOMPARE(rows.size(), 48);
        // Below an hour the label counts minutes. From 60 minutes on it counts hours, with a
        // decimal only for an odd number of half hours.
        QCOMPARE(rows.at(0), QStringLiteral("23:30(30分钟)"));
        QCOMPARE(rows.at(1), QStringLiteral("00:00(1小时)"));
        QCOMPARE(rows.at(2), QStringLiteral("00:30(1.5小时)"));
        QCOMPARE(rows.at(3), QStringLiteral("01:00(2小时)"));
        QCOMPARE(rows.at(46), QStringLiteral("22:30(23.5小时)"));
        // The last entry has the same time of day as start but lies a full day later, so it must
        // read 24 hours and not zero.
        QCOMPARE(rows.at(47), QStringLiteral("23:00(24小时)"));
    }

    void startModeRowsAreBareTimes()
    {
        box->setTimeMode(ZQDateTimeComboBox::StartMode);
        box->setTimeList(halfHours(QDateTime(day, QTime(0, 0)), 48));
        box->showTimeList();
        const QStringList rows = rowTexts(box);
        QCOMPARE(rows.size(), 48);
        QCOMPARE(rows.first(), QStringLiteral("00:00"));
        QCOMPARE(rows.at(1), QStringLiteral("00:30"));
        QCOMPARE(rows.last(), QStringLiteral("23:30"));
    }

    void currentRow_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<int>("row");
        // 14:30 is 29 half hours after the 00:00 entry, hence row 29. The rows below expect -1,
        // which is what QListWidget reports when no row is current.
        QTest::newRow("equal to an entry") << QDateTime(day, QTime(14, 30)) << 29;
        QTest::newRow("between entries") << QDateTime(day, QTime(14, 10)) << -1;
        // Same time on another day is not the same entry.
        QTest::newRow("other date") << QDateTime(day.addDays(1), QTime(14, 30)) << -1;
    }

    void currentRow()
    {
        QFETCH(QDateTime, value);
        QFETCH(int, row);
        box->setTimeList(halfHours(QDateTime(day, QTime(0, 0)), 48));
        // Set before the click, so the list opens with the value already in place.
        box->setDateTime(value);
        find<QPushButton*>(box, "pBtnShowList")->click();
        QCOMPARE(listOf(box)->currentRow(), row);
    }

    void openAndCloseSizes()
    {
        box->setTimeList(halfHours(QDateTime(day, QTime(0, 0)), 48));
        find<QPushButton*>(box, "pBtnShowList")->click();
        QVERIFY(box->isListOpen());
        // Opening makes the picker itself taller, from the 30 set in init() to 190, while the
        // width stays at 117.
        QCOMPARE(box->height(), 190);
        QCOMPARE(box->width(), 117);
        // Polled, because the focus may arrive only once the event loop has run.
        QTRY_VERIFY(listOf(box)->hasFocus());
        // Open again while open: rebuilt, still one set of rows.
        box->showTimeList();
        // Rows added to the old ones instead of replacing them would give 96 here.
        QCOMPARE(listOf(box)->count(), 48);
        QCOMPARE(box->height(), 190);

        clickRow(box, 3);
        QVERIFY(!box->isListOpen());
        QCOMPARE(box->height(), 30);
    }

    void pressOnBackgroundOpens()
    {
        box->setTimeList(halfHours(QDateTime(day, QTime(0, 0)), 4));
        QWidget* background = find<QWidget*>(box, "wtBackground");
        // The press goes straight to the background widget, so this covers opening without the
        // button. No release is sent: the press alone has to open the list.
        QTest::mousePress(background, Qt::LeftButton, Qt::NoModifier, QPoint(background->width() - 30, 5));
        QVERIFY(box->isListOpen());
        QCOMPARE(listOf(box)->count(), 4);
    }

    void pickingRows()
    {
        // The entries cross midnight: 23:00 and 23:30 on day, then 00:00 and 00:30 on the day
        // after.
        const QList<QDateTime> entries = halfHours(QDateTime(day, QTime(23, 0)), 4);
        box->setTimeList(entries);
        box->setDateTime(entries.at(0));
        // Created after setDateTime(), so that a signal from the setup is not counted.
        QSignalSpy changed(box, &ZQDateTimeComboBox::dateTimeChanged);

        // The row equal to the value: closes, emits nothing.
        QVERIFY(pickRow(box, entries.at(0)));
        QVERIFY(!box->isListOpen());
        QCOMPARE(changed.count(), 0);

        // A row after midnight: the next day's date comes back with it.
        QVERIFY(pickRow(box, entries.at(2)));
        QVERIFY(!box->isListOpen());
        QCOMPARE(changed.count(), 1);
        // Entry 2 is 23:00 plus two half hours. The time edit shows only hh:mm, so the date has to
        // come from the picked entry.
        QCOMPARE(changed.first().first().toDateTime(), QDateTime(day.addDays(1), QTime(0, 0)));
        QCOMPARE(box->dateTime(), QDateTime(day.addDays(1), QTime(0, 0)));
        QCOMPARE(find<QTimeEdit*>(box, "tEditTime")->time(), QTime(0, 0));
    }

    void typingKeepsTheDate()
    {
        box->setDateTime(QDateTime(day.addDays(1), QTime(0, 30)));
        QSignalSpy changed(box, &ZQDateTimeComboBox::dateTimeChanged);
        // One step up turns 00:30 into 00:31. The value starts on the day after day, so a date
        // lost or reset on the way would show in the comparisons below.
        stepTime(box, true, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toDateTime(), QDateTime(day.addDays(1), QTime(0, 31)));
        QCOMPARE(box->dateTime(), QDateTime(day.addDays(1), QTime(0, 31)));
    }

    void setDateTimeEmitsOnDateChangeOnly()
    {
        box->setDateTime(QDateTime(day, QTime(9, 0)));
        QSignalSpy changed(box, &ZQDateTimeComboBox::dateTimeChanged);
        box->setDateTime(QDateTime(day, QTime(9, 0)));
        QCOMPARE(changed.count(), 0);
        // Only the date differs from the value before. The time edit still reads 09:00, so a
        // change looked for in the time alone would be missed.
        box->setDateTime(QDateTime(day.addDays(1), QTime(9, 0)));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box->dateTime().date(), day.addDays(1));
    }

    void focusLossClosesWithoutChange()
    {
        box->setTimeList(halfHours(QDateTime(day, QTime(0, 0)), 48));
        box->setDateTime(QDateTime(day, QTime(8, 0)));
        QSignalSpy changed(box, &ZQDateTimeComboBox::dateTimeChanged);
        find<QPushButton*>(box, "pBtnShowList")->click();
        // The list must hold the focus first; otherwise moving it to other would not be a focus
        // loss for the list.
        QTRY_VERIFY(listOf(box)->hasFocus());
        other->setFocus();
        QTRY_VERIFY(!box->isListOpen());
        QCOMPARE(box->height(), 30);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(box->dateTime(), QDateTime(day, QTime(8, 0)));
    }

    void timeEditFocusClosesTheList()
    {
        box->setTimeList(halfHours(QDateTime(day, QTime(0, 0)), 48));
        find<QPushButton*>(box, "pBtnShowList")->click();
        QVERIFY(box->isListOpen());
        // The time edit belongs to the picker, so the list has to close even when the focus stays
        // inside it.
        find<QTimeEdit*>(box, "tEditTime")->setFocus();
        QTRY_VERIFY(!box->isListOpen());
        QCOMPARE(box->height(), 30);
    }

    void emptyListOpensEmpty()
    {
        // No setTimeList() call came before, so opening has to cope with no entries.
        box->showTimeList();
        QCOMPARE(listOf(box)->count(), 0);
        // A null item stands for no choice and still closes the list.
        box->setTimeBySelect(nullptr);
        QVERIFY(!box->isListOpen());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    TestZQDateTimeComboBox test;
    // qExec() returns 0 only when no case failed, which makes it usable as the exit status.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zqdatetimecombobox.moc"
