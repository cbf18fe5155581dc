#include "controlroutes.h"

#include "platformclock.h"
#include "platformcontext.h"
#include "platformlog.h"
#include "platformserver.h"
#include "platformstore.h"
#include "requestinput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
QString compact(const QJsonArray& a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}
} // namespace

void ControlRoutes::install(PlatformServer& server)
{
    PlatformServices& svc = server.services();

    server.json("GET", "/_control/sms", [&svc](const RequestInput& in) {
        if (in.value("phone").isEmpty())
            return Failures::missing(QStringLiteral("phone"));
        const QJsonObject code = svc.accounts.lastSmsCode(in.value("mobileCountryCode"), in.value("phone"));
        if (code.isEmpty())
            return ServiceAnswer::fail(QStringLiteral("404"),
                                       QStringLiteral("no code was sent to this phone"));
        return ServiceAnswer::ok(code);
    });

    // What the platform's web pages do when they build a sign-in link for a user.
    server.json("POST", "/_control/linkTicket", [&svc](const RequestInput& in) {
        if (in.value("companyCode").isEmpty() || in.value("userId").isEmpty())
            return Failures::missing(QStringLiteral("companyCode, userId"));
        const QString ticket = svc.accounts.issueLinkTicket(in.value("companyCode"), in.value("userId"));
        if (ticket.isEmpty())
            return ServiceAnswer::fail(QStringLiteral("404"), QStringLiteral("no such user in this company"));
        return ServiceAnswer::ok(QJsonObject{{QStringLiteral("ticket"), ticket}});
    });

    server.json("POST", "/_control/scanQr", [&svc](const RequestInput& in) {
        QString uuid = in.value("uuid");
        if (uuid.isEmpty())
            uuid = svc.accounts.latestQrUuid();
        if (uuid.isEmpty())
            return ServiceAnswer::fail(QStringLiteral("404"), QStringLiteral("no QR code is waiting"));
        return svc.accounts.scanQr(uuid, in.value("openId"), false);
    });

    server.json("POST", "/_control/activityStep", [&svc](const RequestInput& in) {
        QString meetingId = in.value("meetingId");
        if (meetingId.isEmpty() && !in.value("meetingCode").isEmpty())
            meetingId = svc.meetings.meeting(in.value("meetingCode")).value("id").toString();
        if (meetingId.isEmpty() || in.value("telephone").isEmpty())
            return Failures::missing(QStringLiteral("meetingId/meetingCode, telephone"));
        return svc.activities.completeStep(meetingId, in.value("telephone"), in.value("mobileCountryCode"),
                                           in.value("step"));
    });

    server.json("POST", "/_control/expireToken", [&svc](const RequestInput& in) {
        if (!in.value("token").isEmpty())
            return svc.accounts.expireToken(in.value("token"))
                       ? ServiceAnswer::ok(1)
                       : ServiceAnswer::fail(QStringLiteral("404"), QStringLiteral("unknown token"));
        const QString kind = in.value("kind");
        if (kind.isEmpty())
            return Failures::missing(QStringLiteral("token or kind"));
        return ServiceAnswer::ok(svc.accounts.expireTokens(kind));
    });

    server.json("POST", "/_control/fault", [&svc](const RequestInput& in) {
        FaultPlan::Fault f;
        f.kind = FaultPlan::kindFromText(in.value("mode"));
        if (f.kind == FaultPlan::Kind::None)
            return ServiceAnswer::fail(QStringLiteral("400"),
                                       QStringLiteral("mode must be slow, fail, http or garbage"));
        f.pathPart = in.value("path");
        f.delayMs = qBound(0, in.value("delayMs").toInt(), 60000);
        if (f.kind == FaultPlan::Kind::Slow && f.delayMs == 0)
            f.delayMs = 6000;
        f.httpStatus = in.has("status") ? qBound(400, in.value("status").toInt(), 599) : 500;
        f.errorCode = in.has("errorCode") ? in.value("errorCode") : QStringLiteral("500");
        f.errorMsg = in.has("errorMsg") ? in.value("errorMsg") : QStringLiteral("服务繁忙，请稍后再试");
        f.remaining = in.has("count") ? qBound(1, in.value("count").toInt(), 1000) : 1;
        svc.faults.arm(f);
        return ServiceAnswer::ok(true);
    });

    server.json("POST", "/_control/clearFaults", [&svc](const RequestInput&) {
        svc.faults.clear();
        return ServiceAnswer::ok(true);
    });

    // Offers a version (newest first when several are added with append=1); an empty
    // version withdraws every offer.
    server.json("POST", "/_control/offerVersion", [&svc](const RequestInput& in) {
        const QString version = in.value("version");
        QJsonArray offered;
        if (in.value("append") == QLatin1String("1"))
            offered = QJsonDocument::fromJson(svc.store.setting(QStringLiteral("offeredVersions")).toUtf8())
                          .array();
        if (!version.isEmpty())
            offered.append(
                QJsonObject{{"version", version},
                            {"updateContent", QString::fromStdString(in.raw().get_param_value("content"))}});
        else
            offered = QJsonArray();
        svc.store.setSetting(QStringLiteral("offeredVersions"), compact(offered));
        return ServiceAnswer::ok(offered);
    });

    // The body is the package itself; it is kept in the data folder.
    server.upload("/_control/updatePackage", [&svc](const RequestInput&, const std::string& package,
                                                    httplib::Response& res) {
        const QString path =
            QDir(svc.store.dataDir()).filePath(QStringLiteral("DEViziVodedor_Windows_UpdateInstaller.zip"));
        QFile f(path);
        ServiceAnswer a = ServiceAnswer::ok(QString::number(package.size()));
        if (package.empty())
            a = Failures::missing(QStringLiteral("package body"));
        else if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                 f.write(package.data(), qint64(package.size())) != qint64(package.size()))
            a = ServiceAnswer::fail(QStringLiteral("500"), QStringLiteral("cannot store the package"));
        else
            svc.store.setSetting(QStringLiteral("updatePackage"), path);
        const QByteArray body = QJsonDocument(a.toJson()).toJson(QJsonDocument::Compact);
        res.set_content(body.constData(), size_t(body.size()), "application/json;charset=utf-8");
    });

    // Turns a meeting's guest admission off or on (no endpoint of the service changes it).
    server.json("POST", "/_control/meeting", [&svc](const RequestInput& in) {
        const QString code = in.value("meetingCode");
        if (code.isEmpty() || !in.has("allowGuest"))
            return Failures::missing(QStringLiteral("meetingCode, allowGuest"));
        const int changed = svc.store.locked([&](SqliteDb& db) {
            return db.run(QStringLiteral("UPDATE meetings SET allow_guest=? WHERE code=?"),
                          {in.value("allowGuest") == QLatin1String("1") ? 1 : 0, code});
        });
        return changed == 1 ? ServiceAnswer::ok(true)
                            : ServiceAnswer::fail(QStringLiteral("404"), QStringLiteral("no such meeting"));
    });

    // Long meeting lists for the list benchmark: count (0 to 50,000) meetings hosted by host
    // (a user id, default u1001), three a day from tomorrow on, in place of the ones an earlier
    // call seeded. They are not demo meetings: a restart leaves them where they are.
    server.json("POST", "/_control/seedMeetings", [&svc](const RequestInput& in) {
        bool ok = false;
        const int count = in.value("count").toInt(&ok);
        if (!ok || count < 0 || count > 50000)
            return Failures::missing(QStringLiteral("count (0 to 50000)"));
        const QString host = in.has("host") ? in.value("host") : QStringLiteral("u1001");
        const qint64 now = PlatformClock::now();
        const qint64 tomorrow =
            QDateTime(QDateTime::fromSecsSinceEpoch(now).date().addDays(1), QTime(9, 0)).toSecsSinceEpoch();
        const QString done = svc.store.locked([&](SqliteDb& db) {
            const QString company =
                db.first(QStringLiteral("SELECT company_code FROM users WHERE id=?"), {host})
                    .value(QStringLiteral("company_code"))
                    .toString();
            if (company.isEmpty())
                return QStringLiteral("no such user");
            db.run(QStringLiteral("BEGIN"));
            db.run(QStringLiteral("DELETE FROM meetings WHERE id LIKE 'seeded-%'"));
            for (int i = 0; i < count; ++i) {
                const qint64 start = tomorrow + qint64(i / 3) * 86400 + (i % 3) * 3 * 3600;
                db.run(QStringLiteral(
                           "INSERT INTO meetings(id, code, subject, start_time, end_time, meeting_type, "
                           "host_user_id, company_code, settings, live_config, created_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '{}', '{}', ?)"),
                       {QStringLiteral("seeded-%1").arg(i), QString::number(600000000 + i),
                        QStringLiteral("例会 %1").arg(i), start, start + 1800, (i % 5 == 0) ? 3 : 0, host,
                        company, now});
            }
            db.run(QStringLiteral("COMMIT"));
            return QString();
        });
        return done.isEmpty() ? ServiceAnswer::ok(count) : ServiceAnswer::fail(QStringLiteral("404"), done);
    });

    server.json("POST", "/_control/advanceClock", [](const RequestInput& in) {
        bool ok = false;
        const qint64 seconds = in.value("seconds").toLongLong(&ok);
        if (!ok || seconds < 0 || seconds > 10LL * 365 * 24 * 3600)
            return ServiceAnswer::fail(QStringLiteral("400"),
                                       QStringLiteral("seconds must be a non-negative number"));
        PlatformClock::advance(seconds);
        return ServiceAnswer::ok(PlatformClock::now());
    });

    server.json("POST", "/_control/reset", [&svc](const RequestInput&) {
        svc.faults.clear();
        svc.logins.clear();
        svc.accounts.forgetCodeGuesses();
        svc.media.reset();
        PlatformClock::resetOffset();
        const QString package = svc.store.setting(QStringLiteral("updatePackage"));
        if (!svc.store.reseed())
            return ServiceAnswer::fail(QStringLiteral("500"), QStringLiteral("re-seeding failed"));
        if (!package.isEmpty())
            svc.store.setSetting(QStringLiteral("updatePackage"), package);
        // The SDK credentials of this run stay what the clients already hold.
        svc.store.setSetting(QStringLiteral("sdkId"), svc.context.sdkId);
        svc.store.setSetting(QStringLiteral("sdkToken"), svc.context.sdkToken);
        PlatformLog::line(QStringLiteral("data reset to the demo seed"));
        return ServiceAnswer::ok(true);
    });

    server.json("GET", "/_control/state", [&svc](const RequestInput&) {
        return ServiceAnswer::ok(QJsonObject{{"baseUrl", svc.context.baseUrl},
                                             {"now", PlatformClock::now()},
                                             {"pendingQrUuid", svc.accounts.latestQrUuid()},
                                             {"sdkId", svc.context.sdkId},
                                             {"ssoUrl", svc.sdk.ssoUrl()}});
    });
}
