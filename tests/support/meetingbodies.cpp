/*
 * Builds the JSON body of a new meeting and reads the codes out of a meeting list, using plain
 * string times without a zone.
 */
#include "meetingbodies.h"

#include <QJsonValue>

namespace MeetingBodies {

QString wireTime(const QDateTime& t)
{
    // The seconds are a literal 00, so 10:15:42 becomes 10:15:00; hours run from 00 to 23.
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:00"));
}

QJsonObject newMeeting(const QString& subject, const QString& startTime, const QString& endTime)
{
    return QJsonObject{{"subject", subject},       {"startTime", startTime},
                       {"endTime", endTime},       {"needPassword", false},
                       {"password", ""},           {"enableWaitingRoom", false},
                       {"enterBeforeHost", true},  {"muteEnableJoin", true},
                       {"enableWatermark", false}, {"id", ""},
                       {"meetingType", 1},         {"host", ""},
                       {"enableLive", true},       {"enableRecord", false},
                       {"enableLiveReplay", true}, {"enableLiveIm", false},
                       {"liveSubject", subject},   {"liveSummary", ""},
                       {"livePassword", ""},       {"idel", false},
                       {"guest", QJsonArray()},    {"joinUrl", ""}};
}

QJsonObject newMeeting(const QString& subject, const QDateTime& start, int minutes)
{
    // The end is worked out from the full start and cut to the minute afterwards: 10:15:42 plus 45
    // minutes is 11:00:42, sent as 11:00:00.
    return newMeeting(subject, wireTime(start), wireTime(start.addSecs(minutes * 60)));
}

QStringList meetingCodes(const QJsonArray& list)
{
    QStringList codes;
    // An entry without a code adds an empty string, so the result is as long as the list.
    for (const QJsonValue& v : list)
        codes << v.toObject().value("meetingCode").toString();
    return codes;
}

} // namespace MeetingBodies
