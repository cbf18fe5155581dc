#pragma once

// The meeting service's request bodies and lists as a test writes and reads them: what the
// scheduling dialog sends for a new meeting, the time format those bodies carry, and the
// codes of a meeting list. Written out here, not taken from the program, so that a test
// does not check the program against itself.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace MeetingBodies {

// t as the meeting bodies carry it, "yyyy-MM-dd hh:mm:00".
QString wireTime(const QDateTime& t);

// The body of a new meeting with every setting as the scheduling dialog opens with it; the
// live subject follows the subject. Callers change single settings on the copy.
QJsonObject newMeeting(const QString& subject, const QString& startTime, const QString& endTime);
QJsonObject newMeeting(const QString& subject, const QDateTime& start, int minutes);

// The "meetingCode" of each meeting in list, in the list's order.
QStringList meetingCodes(const QJsonArray& list);

} // namespace MeetingBodies
