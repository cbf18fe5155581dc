#include "activityservice.h"

#include "accountservice.h"
#include "platformclock.h"
#include "platformcontext.h"
#include "platformlog.h"
#include "platformstore.h"

#include <QJsonArray>
#include <QJsonObject>

ActivityService::ActivityService(PlatformStore& s, const PlatformContext& c) : store(s), context(c) {}

ServiceAnswer ActivityService::checkApprove(const QString& meetingId, const QString& telephone,
                                            const QString& countryCode)
{
    const QString phone = AccountService::normalPhone(telephone);
    const QString cc = AccountService::normalCountryCode(countryCode);
    return store.locked([&](SqliteDb& db) {
        const SqliteDb::Row m = db.first(QStringLiteral("SELECT * FROM meetings WHERE id=?"), {meetingId});
        if (m.isEmpty())
            return ServiceAnswer::fail(QStringLiteral("111"), QStringLiteral("当前会议号已失效"));
        const SqliteDb::Row a =
            db.first(QStringLiteral("SELECT * FROM activities WHERE meeting_id=?"), {meetingId});
        // Meetings outside the activity system admit everyone the meeting itself admits.
        if (a.isEmpty())
            return ServiceAnswer::ok();
        if (a.value("expired").toInt() != 0 || m.value("end_time").toLongLong() < PlatformClock::now())
            return ServiceAnswer::fail(QStringLiteral("111"), QStringLiteral("当前会议号已失效"));
        const SqliteDb::Row t = db.first(
            QStringLiteral("SELECT * FROM attendees WHERE activity_id=? AND phone=? AND country_code=?"),
            {a.value("id"), phone, cc});
        if (phone.isEmpty() || t.isEmpty())
            return ServiceAnswer::fail(QStringLiteral("010"), QStringLiteral("当前手机号/账号未在参会名单"));
        const QJsonObject pages{
            {"activityShortUrl",
             context.baseUrl + QStringLiteral("a/") + t.value("registration_page").toString()},
            {"signatureUrl", context.baseUrl + QStringLiteral("c/") + t.value("commitment_page").toString()},
            {"signatureId", t.value("signature_id").toString()}};
        if (a.value("needs_registration").toInt() != 0 && t.value("registered").toInt() == 0)
            return ServiceAnswer::fail(t.value("registration_code").toString(),
                                       QStringLiteral("请先完成活动报名"), pages);
        if (a.value("needs_commitment").toInt() != 0 && t.value("signed").toInt() == 0)
            return ServiceAnswer::fail(t.value("commitment_code").toString(),
                                       QStringLiteral("请先签署承诺函"), pages);
        return ServiceAnswer::ok();
    });
}

ServiceAnswer ActivityService::activityInfo(const QString& meetingIds)
{
    const QStringList ids = meetingIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.isEmpty() || ids.size() > 100)
        return Failures::missing(QStringLiteral("meetingIds"));
    return store.locked([&](SqliteDb& db) {
        QJsonArray out;
        for (const QString& id : ids) {
            const SqliteDb::Row a = db.first(
                QStringLiteral(
                    "SELECT a.*, m.code AS code FROM activities a JOIN meetings m ON m.id = a.meeting_id "
                    "WHERE a.meeting_id=?"),
                {id.trimmed()});
            if (a.isEmpty())
                continue;
            out.append(QJsonObject{{"id", a.value("id").toString()},
                                   {"meetingId", id.trimmed()},
                                   {"meetingCode", a.value("code").toString()},
                                   {"activityName", a.value("name").toString()},
                                   {"needRegistration", a.value("needs_registration").toInt() != 0},
                                   {"needCommitment", a.value("needs_commitment").toInt() != 0}});
        }
        return ServiceAnswer::ok(out);
    });
}

ServiceAnswer ActivityService::openPage(const QString& kind, const QString& pageCode)
{
    const bool registration = kind == QLatin1String("a");
    return store.locked([&](SqliteDb& db) {
        const SqliteDb::Row t = db.first(
            registration
                ? QStringLiteral("SELECT t.*, a.name AS activity FROM attendees t JOIN activities a ON "
                                 "a.id = t.activity_id WHERE t.registration_page=?")
                : QStringLiteral("SELECT t.*, a.name AS activity FROM attendees t JOIN activities a ON "
                                 "a.id = t.activity_id WHERE t.commitment_page=?"),
            {pageCode});
        if (t.isEmpty())
            return ServiceAnswer::fail(QStringLiteral("404"), QStringLiteral("页面不存在或已失效"));
        db.run(registration ? QStringLiteral("UPDATE attendees SET registered=1 WHERE registration_page=?")
                            : QStringLiteral("UPDATE attendees SET signed=1 WHERE commitment_page=?"),
               {pageCode});
        PlatformLog::line(
            QStringLiteral("activity %1: %2 %3")
                .arg(t.value("activity").toString(), t.value("name").toString(),
                     registration ? QStringLiteral("registered") : QStringLiteral("signed the commitment")));
        return ServiceAnswer::ok(QJsonObject{{"activityName", t.value("activity").toString()},
                                             {"name", t.value("name").toString()}});
    });
}

ServiceAnswer ActivityService::completeStep(const QString& meetingId, const QString& telephone,
                                            const QString& countryCode, const QString& step)
{
    if (step != QLatin1String("register") && step != QLatin1String("sign"))
        return ServiceAnswer::fail(QStringLiteral("400"), QStringLiteral("step must be register or sign"));
    const QString phone = AccountService::normalPhone(telephone);
    const QString cc = AccountService::normalCountryCode(countryCode);
    return store.locked([&](SqliteDb& db) {
        const int changed = db.run(
            step == QLatin1String("register")
                ? QStringLiteral(
                      "UPDATE attendees SET registered=1 WHERE phone=? AND country_code=? AND activity_id "
                      "IN (SELECT id FROM activities WHERE meeting_id=?)")
                : QStringLiteral(
                      "UPDATE attendees SET signed=1 WHERE phone=? AND country_code=? AND activity_id "
                      "IN (SELECT id FROM activities WHERE meeting_id=?)"),
            {phone, cc, meetingId});
        if (changed <= 0)
            return ServiceAnswer::fail(QStringLiteral("404"), QStringLiteral("no such attendee"));
        return ServiceAnswer::ok(true);
    });
}

QString ActivityService::activityName(const QString& activityId)
{
    return store.locked([&](SqliteDb& db) {
        return db.first(QStringLiteral("SELECT name FROM activities WHERE id=?"), {activityId})
            .value("name")
            .toString();
    });
}
