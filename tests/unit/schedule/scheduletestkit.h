#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QWidget>

class ZQDateTimeComboBox;

// Helpers shared by the schedule dialog's tests: finding form widgets after they took
// their style roles, reading toasts, and driving the date-time picker like a user.
namespace ScheduleKit {

// The widget below root that the form named formName (its object name may be a role now).
QWidget* formWidget(const QWidget* root, const char* formName);

template <typename T> T find(const QWidget* root, const char* formName)
{
    return qobject_cast<T>(formWidget(root, formName));
}

// Texts of the toasts shown over w that are still open.
QStringList toasts(const QWidget* w);

// The picker's drop-down list and the text each row shows.
QListWidget* listOf(const ZQDateTimeComboBox* box);
QStringList rowTexts(const ZQDateTimeComboBox* box);

// Opens the list with its button and clicks the row carrying dt; false when there is none.
bool pickRow(ZQDateTimeComboBox* box, const QDateTime& dt);
// Clicks row i of the open list.
void clickRow(ZQDateTimeComboBox* box, int row);

// Steps the minute or hour of the picker's time editor up or down with the keyboard.
void stepTime(ZQDateTimeComboBox* box, bool minutes, int steps);

// A JSON file under tests/fixtures/schedule.
QJsonObject fixture(const QString& name);

} // namespace ScheduleKit
