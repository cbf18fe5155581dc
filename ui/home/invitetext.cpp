/*
 * Turns meeting data into the invitation text a user can pass on. Two entry points, one for the
 * service's JSON object and one for the SDK's JSON string, each fill a Details value and hand it
 * to build, which appends the text piece by piece and closes with the dial-in block. Nothing is
 * kept between calls.
 */
#include "invitetext.h"

#include "basefunctions.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace {

// Seconds since 1970 from a JSON number; anything else, and numbers no clock can show,
// count as 0.
qint64 epochSeconds(const QJsonValue& v)
{
    // A number sent as a JSON string, such as "1700000000", is not a double and also gives 0.
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // Must come before the cast: converting NaN, infinity or a double beyond the qint64 range to
    // an integer is undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > 1.0e13)
        return 0;
    return static_cast<qint64>(d);
}

} // namespace

QString InviteText::dialInBlock(const QString& meetingCode)
{
    // One fill with both arguments, so a number that happens to hold "%2" stays as it is.
    return QStringLiteral(
               "手机一键拨号入会\n+8675536550000,,%1# (中国大陆)\n+85230018898,,,2,%2# (中国香港)\n\n"
               "根据您的位置拨号\n+8675536550000 (中国大陆)\n+85230018898 (中国香港)\n\n")
        .arg(meetingCode, meetingCode);
}

QString InviteText::build(const Details& d, bool extraLineBreak)
{
    QString text;
    // Each line is filled on its own and then appended, so a "%1" inside a name or subject is
    // never taken for a placeholder by a later arg().
    text += QStringLiteral("%1 邀请您加入澄屿会议\n\n").arg(d.inviter);
    text += QStringLiteral("会议主题：%1\n").arg(d.subject);
    text += QStringLiteral("会议时间：%1\n\n").arg(d.time);
    text += QStringLiteral("通过链接入会\n");
    text += QStringLiteral("%1\n\n").arg(d.url);
    text += QStringLiteral("会议号入会\n");
    text += QStringLiteral("会议号：%1\n").arg(formatMeetingCode(d.meetingCode, QStringLiteral("  ")));
    text += QStringLiteral("（打开PC端澄屿云会议或澄屿APP云会议模块，输入会议号即可加入会议）\n\n");
    if (!d.password.isEmpty()) {
        text += QStringLiteral("会议密码：%1\n").arg(d.password);
        text += QStringLiteral("（该会议开启了密码验证，需输入密码入会）\n\n");
    }
    // dialInBlock already ends with two line breaks, so the text ends with three when this is set.
    if (extraLineBreak)
        text += QStringLiteral("%1\n").arg(dialInBlock(d.meetingCode));
    else
        text += dialInBlock(d.meetingCode);
    return text;
}

QString InviteText::fromServiceAnswer(const QJsonObject& answer)
{
    auto text = [&answer](const char* key) { return answer.value(QLatin1String(key)).toString(); };
    Details d;
    d.inviter = text("personName");
    d.subject = text("meetingName");
    d.time = text("meetingTime");
    d.url = text("onlineAddress");
    d.meetingCode = text("rootNum");
    d.password = text("password");
    return build(d, true);
}

QString InviteText::fromShareDescription(const QString& jsonInfo, bool signedIn, const QString& guestNickname)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(jsonInfo.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote()
            << QStringLiteral("会议邀请信息解析失败：%1:%2").arg(error.error).arg(error.errorString());
        return QString();
    }
    // Valid JSON that is not an object, such as "[]", gives an empty object here: the invitation
    // is still built, with blank fields and both times at second 0.
    const QJsonObject info = doc.object();
    auto text = [&info](const char* key) { return info.value(QLatin1String(key)).toString(); };

    const QDateTime begin =
        QDateTime::fromSecsSinceEpoch(epochSeconds(info.value(QLatin1String("begin_time"))));
    const QDateTime end = QDateTime::fromSecsSinceEpoch(epochSeconds(info.value(QLatin1String("end_time"))));
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    const QString clockFormat = QStringLiteral("hh:mm");
    const QString beginDate = begin.toString(dateFormat);
    const QString endDate = end.toString(dateFormat);

    Details d;
    d.inviter = signedIn ? text("host_name") : guestNickname;
    d.subject = text("subject");
    // 10:00 to 11:30 on one day gives "date 10:00-11:30"; 23:30 to 00:30 crosses midnight and
    // gives "date 23:30-next date 00:30".
    if (beginDate == endDate)
        d.time =
            QStringLiteral("%1 %2-%3").arg(beginDate, begin.toString(clockFormat), end.toString(clockFormat));
    else
        d.time = QStringLiteral("%1 %2-%3 %4")
                     .arg(beginDate, begin.toString(clockFormat), endDate, end.toString(clockFormat));
    d.url = text("meeting_url");
    d.meetingCode = text("meeting_code");
    d.password = text("password");
    return build(d, false);
}
