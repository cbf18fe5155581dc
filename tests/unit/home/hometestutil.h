#pragma once

// Small helpers shared by the home screen's tests.

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTime>

// One meeting object as the meeting query delivers it. Times are local wall-clock times,
// sent as seconds since the epoch in digit text, as the service does.
inline QJsonObject meetingJson(const QDateTime& start, int minutes, const QString& code, const QString& id,
                               const QString& subject, const QString& hostUserId,
                               const QString& type = QStringLiteral("1"))
{
    QJsonObject m;
    m.insert(QStringLiteral("startTime"), QString::number(start.toSecsSinceEpoch()));
    m.insert(QStringLiteral("endTime"), QString::number(start.addSecs(minutes * 60).toSecsSinceEpoch()));
    m.insert(QStringLiteral("meetingCode"), code);
    m.insert(QStringLiteral("meetingId"), id);
    m.insert(QStringLiteral("subject"), subject);
    m.insert(QStringLiteral("meetingType"), type);
    QJsonArray hosts;
    if (!hostUserId.isNull())
        hosts.append(QJsonObject{{QStringLiteral("userId"), hostUserId}});
    m.insert(QStringLiteral("currentHosts"), hosts);
    return m;
}

inline QDateTime localTime(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}
