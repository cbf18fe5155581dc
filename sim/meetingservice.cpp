/*
 * Keeps meetings and their guest lists in the SQLite store and builds the JSON answers about them.
 * Queries run inside store.locked(), and the helpers that take a SqliteDb& are called from within
 * such a callback with its connection. A creation or change is checked first and then written,
 * meeting and guests together, in one transaction. The columns settings and live_config hold JSON
 * text, which is read back on a change to fill in options the request leaves out. Details and
 * invitations pass through one shared view check.
 */
#include "meetingservice.h"

#include "accountservice.h"
#include "platformclock.h"
#include "platformcontext.h"
#include "platformcrypto.h"
#include "platformlog.h"
#include "platformstore.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
const int maxSubjectLength = 50;
const int maxGuests = 300;
// In seconds, like the start and end times it is compared with.
const qint64 day = 24 * 3600;

QJsonObject parseObject(const QString& text)
{
    // Text that is empty, malformed or not a JSON object gives an empty object, so callers fall
    // back to their defaults instead of failing.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Times arrive as the dialog's local "yyyy-MM-dd hh:mm:ss", or as seconds since 1970.
qint64 parseTime(const QJsonValue& v, bool* ok)
{
    *ok = true;
    // A fraction of a second is cut off. Zero or a negative number falls through, has no text form
    // here, and ends as not ok.
    if (v.isDouble() && v.toDouble() > 0)
        return qint64(v.toDouble());
    const QString s = v.toString().trimmed();
    bool digits = false;
    // Succeeds only if the whole text is a number: "1700000000" is taken as seconds, while a date
    // with dashes fails here and goes on to the formats below.
    const qint64 n = s.toLongLong(&digits);
    if (digits && n > 0)
        return n;
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd hh:mm:ss"), QStringLiteral("yyyy-MM-dd hh:mm")}) {
        // The text has to match the whole format and is read in the machine's local time zone.
        const QDateTime t = QDateTime::fromString(s, format);
        if (t.isValid())
            return t.toSecsSinceEpoch();
    }
    *ok = false;
    return 0;
}

// True is true, a number other than 0, "true" or "1". Any other text, even an empty one, is false;
// the fallback serves only for a value that is absent, null, an array or an object.
bool boolOf(const QJsonValue& v, bool fallback)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString())
        return v.toString() == QLatin1String("true") || v.toString() == QLatin1String("1");
    return fallback;
}

QString textOf(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    // Going through an integer keeps large numbers out of exponent form. A double is exact only up
    // to about 16 digits, so a 19-digit meeting id has to arrive as text to be matched.
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return QString();
}

// The guest columns are NOT NULL, and a null text binds as NULL: an invitee without a user
// id (invited by phone only) would be refused by the database and lost.
QString notNull(const QString& s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

QString formatTime(qint64 secs, const QString& pattern)
{
    return QDateTime::fromSecsSinceEpoch(secs).toString(pattern);
}

ServiceAnswer notFound()
{
    return ServiceAnswer::fail(QStringLiteral("2001"), QStringLiteral("会议不存在"));
}
} // namespace

// Stores references only, so the store, the accounts and the context must outlive this service.
MeetingService::MeetingService(PlatformStore& s, AccountService& a, const PlatformContext& c)
    : store(s), accounts(a), context(c)
{
}

QString MeetingService::joinUrl(const QString& meetingCode) const
{
    // Joined without a separator, so baseUrl has to end with a slash. The "/j/" page in
    // pageroutes.cpp answers paths of this form.
    return context.baseUrl + QStringLiteral("j/") + meetingCode;
}

bool MeetingService::isActivity(const SqliteDb::Row& m)
{
    const int type = m.value("meeting_type").toInt();
    return type == 3 || type == 4;
}

// The activity test comes first, so an activity meeting marked as quick still gets the activity
// text.
QString MeetingService::typeText(const SqliteDb::Row& m)
{
    if (isActivity(m))
        return QStringLiteral("活动系统");
    if (m.value("is_quick").toInt() != 0)
        return QStringLiteral("快速会议");
    return QStringLiteral("预约会议");
}

// Holds the lock for this one read only; callers work on the returned row after it is released.
// Ids and meeting numbers are both digit text, so the caller has to say which one it passes.
SqliteDb::Row MeetingService::meeting(const QString& codeOrId, bool byId)
{
    return store.locked([&](SqliteDb& db) {
        return db.first(byId ? QStringLiteral("SELECT * FROM meetings WHERE id=?")
                             : QStringLiteral("SELECT * FROM meetings WHERE code=?"),
                        {codeOrId});
    });
}

QJsonObject MeetingService::listEntry(const SqliteDb::Row& m) const
{
    return listEntry(m,
                     QJsonArray{QJsonObject{{"userId", m.value(QStringLiteral("host_user_id")).toString()}}});
}

QJsonObject MeetingService::listEntry(const SqliteDb::Row& m, const QJsonArray& hosts) const
{
    // list() selects just the columns read in this method. A field added here needs its column
    // added to that SELECT too, or it will be blank in lists while correct in details. A NULL
    // password column means the meeting has none.
    const QString code = m.value(QStringLiteral("code")).toString();
    return QJsonObject{{"meetingId", m.value(QStringLiteral("id")).toString()},
                       {"meetingCode", code},
                       {"subject", m.value(QStringLiteral("subject")).toString()},
                       // Seconds since 1970 as digit text, as the meeting provider gives them.
                       {"startTime", QString::number(m.value(QStringLiteral("start_time")).toLongLong())},
                       {"endTime", QString::number(m.value(QStringLiteral("end_time")).toLongLong())},
                       {"meetingType", m.value(QStringLiteral("meeting_type")).toInt()},
                       {"currentHosts", hosts},
                       {"hosts", hosts},
                       {"needPassword", !m.value(QStringLiteral("password")).isNull()},
                       {"joinUrl", joinUrl(code)}};
}

// The guest query runs on the caller's connection, so this must be called inside store.locked().
QJsonObject MeetingService::detailEntry(SqliteDb& db, const SqliteDb::Row& m) const
{
    QJsonObject o = listEntry(m);
    // The key is left out when there is no password, rather than sent empty.
    if (!m.value("password").isNull())
        o.insert(QStringLiteral("password"), m.value("password").toString());
    // Stored as JSON text but answered as nested objects, so the client does not have to parse a
    // string again.
    o.insert(QStringLiteral("settings"), parseObject(m.value("settings").toString()));
    o.insert(QStringLiteral("liveConfig"), parseObject(m.value("live_config").toString()));
    o.insert(QStringLiteral("enableLive"), m.value("enable_live").toInt() != 0);
    QJsonArray guests;
    for (const SqliteDb::Row& g :
         db.query(QStringLiteral("SELECT * FROM meeting_guests WHERE meeting_id=? ORDER BY position"),
                  {m.value("id")})) {
        const QString phone = g.value("phone").toString();
        QJsonObject e{{"guestName", g.value("guest_name").toString()},
                      {"phoneNumber", phone},
                      {"areaCode", g.value("country_code").toString()},
                      {"userId", g.value("user_id").toString()}};
        // The provider lists each guest's number once more as a number, which the client
        // uses to find the guest's user id.
        bool digits = false;
        // An empty phone does not convert, so a guest known only by user id gets no nickName. As a
        // number the phone loses any leading zeros.
        const double n = phone.toDouble(&digits);
        if (digits)
            e.insert(QStringLiteral("nickName"), n);
        guests.append(e);
    }
    o.insert(QStringLiteral("guests"), guests);
    return o;
}

// A meeting may be seen by its host, by everyone of the host's company as stored in the row, and
// by guests matched by user id or phone.
bool MeetingService::mayView(SqliteDb& db, const PlatformUser& user, const SqliteDb::Row& m) const
{
    if (m.value("host_user_id").toString() == user.id ||
        m.value("company_code").toString() == user.companyCode)
        return true;
    // The test for an empty phone keeps a user without a number from matching every guest that was
    // stored without one.
    return !db.first(QStringLiteral("SELECT 1 AS x FROM meeting_guests WHERE meeting_id=? AND (user_id=? OR "
                                    "(phone<>'' AND phone=?))"),
                     {m.value("id"), user.id, user.phone})
                .isEmpty();
}

std::optional<ServiceAnswer> MeetingService::viewRefusal(SqliteDb& db, const PlatformUser& user,
                                                         const SqliteDb::Row& m) const
{
    // Tested before the view rights, because an empty row has no host or company to compare and a
    // missing meeting would be reported as forbidden.
    if (m.isEmpty())
        return notFound();
    if (!mayView(db, user, m))
        return ServiceAnswer::fail(QStringLiteral("2002"), QStringLiteral("无权查看该会议"));
    return std::nullopt;
}

ServiceAnswer MeetingService::list(const PlatformUser& user)
{
    // From the start of yesterday on, so that the list shows the day before as well.
    const QDateTime today(QDateTime::fromSecsSinceEpoch(PlatformClock::now()).date(), QTime(0, 0));
    // On a Wednesday at 15:00 this is Tuesday 00:00 local time. The query compares end_time with
    // it, so a meeting that began on Monday evening and ended after midnight is still listed.
    const qint64 from = today.addDays(-1).toSecsSinceEpoch();
    return store.locked([&](SqliteDb& db) {
        QJsonArray out;
        // Finds meetings the user hosts, is invited to, or attends through an activity. EXISTS is
        // used instead of joins so that a meeting matching in several ways gives one row. The
        // placeholders are filled by position, which is why the user id and the phone are bound
        // twice; a changed condition needs the list of values changed in the same order.
        const auto rows = db.query(
            QStringLiteral(
                // Only what listEntry() reads: a long list is tens of thousands of rows.
                "SELECT m.id, m.code, m.subject, m.start_time, m.end_time, m.meeting_type, m.host_user_id, "
                "m.password FROM meetings m WHERE m.end_time >= ? AND (m.host_user_id = ? "
                "OR EXISTS (SELECT 1 FROM meeting_guests g WHERE g.meeting_id = m.id AND "
                "(g.user_id = ? OR (g.phone <> '' AND g.phone = ?))) "
                "OR EXISTS (SELECT 1 FROM activities a JOIN attendees t ON t.activity_id = a.id "
                "WHERE a.meeting_id = m.id AND t.phone <> '' AND t.phone = ? AND t.country_code = ?)) "
                "ORDER BY m.start_time, m.code"),
            {from, user.id, user.id, user.phone, user.phone, user.countryCode});
        // One host array per host id. QJsonArray shares its data between copies, so thousands of
        // meetings of one host do not each build their own.
        QHash<QString, QJsonArray> hostLists;
        for (const SqliteDb::Row& m : rows) {
            const QString host = m.value(QStringLiteral("host_user_id")).toString();
            auto hosts = hostLists.find(host);
            if (hosts == hostLists.end())
                hosts = hostLists.insert(host, QJsonArray{QJsonObject{{"userId", host}}});
            // The iterator is used before the next insert, which could invalidate it.
            out.append(listEntry(m, *hosts));
        }
        return ServiceAnswer::ok(out);
    });
}

ServiceAnswer MeetingService::detail(const PlatformUser& user, const QString& meetingCode)
{
    // The lookup, the view check and the guest query share one locked() call, so they work on the
    // same state of the meeting.
    return store.locked([&](SqliteDb& db) {
        const SqliteDb::Row m =
            db.first(QStringLiteral("SELECT * FROM meetings WHERE code=?"), {meetingCode});
        if (const auto refused = viewRefusal(db, user, m))
            return *refused;
        // The number is fixed at 1 because the lookup gives a single row and the list therefore
        // holds one entry.
        return ServiceAnswer::ok(
            QJsonObject{{"meetingNumber", 1}, {"meetingInfoList", QJsonArray{detailEntry(db, m)}}});
    });
}

// An id in the body selects a change, otherwise a meeting is created. Apart from a guest that
// cannot be saved, every refusal comes before the transaction starts, so there is nothing to undo.
// New checks belong in that first part as well.
ServiceAnswer MeetingService::createOrModify(const PlatformUser& user, const QJsonObject& body)
{
    const QString id = textOf(body.value(QStringLiteral("id"))).trimmed();
    // Read once, so that the default times, the checks and created_at all use the same moment.
    const qint64 now = PlatformClock::now();
    SqliteDb::Row existing;
    if (!id.isEmpty()) {
        // Looked up by id only; a meeting number in this field finds nothing and gives 2001.
        existing = meeting(id, true);
        if (existing.isEmpty())
            return notFound();
        if (existing.value("host_user_id").toString() != user.id)
            return ServiceAnswer::fail(QStringLiteral("2003"), QStringLiteral("只有主持人可以修改会议"));
        if (isActivity(existing))
            return ServiceAnswer::fail(QStringLiteral("2004"),
                                       QStringLiteral("活动会议请在活动管理页面修改"));
    }
    const QJsonValue typeValue = body.value(QStringLiteral("meetingType"));
    // Accepts 1 as well as "1", and a missing value counts as 1. The value serves only to refuse
    // types 3 and 4: a new row is stored with type 1, and a change leaves the column alone.
    const int type = typeValue.isString() ? typeValue.toString().toInt() : typeValue.toInt(1);
    if (type == 3 || type == 4)
        return ServiceAnswer::fail(QStringLiteral("2004"), QStringLiteral("活动会议请在活动管理系统中创建"));

    // A body without times is a quick meeting: it starts now and runs for an hour.
    const bool quick = existing.isEmpty() && !body.contains(QStringLiteral("startTime"));
    QString subject = body.value(QStringLiteral("subject")).toString();
    qint64 start = now;
    qint64 end = now + 3600;
    // A change is never quick: without times it goes to the other branch and is refused with 2005.
    // So is a creation that has a startTime key with an empty value.
    if (quick) {
        if (subject.isEmpty())
            subject = user.meetingName + QStringLiteral("的快速会议");
    } else {
        bool okStart = false;
        bool okEnd = false;
        start = parseTime(body.value(QStringLiteral("startTime")), &okStart);
        end = parseTime(body.value(QStringLiteral("endTime")), &okEnd);
        if (!okStart || !okEnd)
            return ServiceAnswer::fail(QStringLiteral("2005"), QStringLiteral("会议时间格式不正确"));
        if (subject.trimmed().isEmpty())
            return ServiceAnswer::fail(QStringLiteral("2006"), QStringLiteral("会议主题不能为空"));
        // A new meeting may start up to 300 seconds in the past: with now at 1000000, a start of
        // 999700 passes and 999699 is refused. A change is exempt, so a meeting already running
        // can be edited as long as its end lies ahead.
        if (existing.isEmpty() && start < now - 300)
            return ServiceAnswer::fail(QStringLiteral("2007"), QStringLiteral("会议开始时间应大于当前时间"));
        if (end <= now)
            return ServiceAnswer::fail(QStringLiteral("2008"), QStringLiteral("会议结束时间应大于当前时间"));
        if (start >= end)
            return ServiceAnswer::fail(QStringLiteral("2009"), QStringLiteral("会议开始时间应小于结束时间"));
        // Exactly 24 hours, 86400 seconds, is still allowed. The check above has made sure that
        // the difference is positive.
        if (end - start > day)
            return ServiceAnswer::fail(QStringLiteral("2010"), QStringLiteral("会议总时长不得超出24小时"));
    }
    // Checked after the default subject is composed, which adds five characters to the user's
    // meeting name, so a name of up to 45 fits.
    if (subject.size() > maxSubjectLength)
        return ServiceAnswer::fail(QStringLiteral("2011"), QStringLiteral("会议主题不能超过50个字"));

    // Left unset it means no password, which readers detect with isNull(). A change writes this
    // value in every case, so a body without needPassword removes the password stored before.
    QVariant password;
    if (boolOf(body.value(QStringLiteral("needPassword")), false)) {
        const QString p = body.value(QStringLiteral("password")).toString();
        if (!QRegularExpression(QStringLiteral("^\\d{4,6}$")).match(p).hasMatch())
            return ServiceAnswer::fail(QStringLiteral("2012"), QStringLiteral("请输入4-6位数字密码"));
        password = p;
    }
    // Both are empty objects for a new meeting, because existing has no columns then; the options
    // below end at their literal defaults.
    const QJsonObject oldSettings = parseObject(existing.value("settings").toString());
    const QJsonObject oldLive = parseObject(existing.value("live_config").toString());
    // Not carried over from the stored settings: a change without enableRecord sets it back to
    // "none". With recording on, the number 1 selects local and anything else cloud.
    QString recordType = QStringLiteral("none");
    if (boolOf(body.value(QStringLiteral("enableRecord")), false))
        recordType = body.value(QStringLiteral("recordType")).toInt() == 1 ? QStringLiteral("local")
                                                                           : QStringLiteral("cloud");
    // Each option is taken from the body, then from the stored settings, then from the default.
    // The names differ on the two sides: enterBeforeHost is stored as allowInBeforeHost. If the
    // body lacks it and false is stored, it stays false; for a new meeting it becomes true.
    const QJsonObject settings{
        {"autoInWaitingRoom", boolOf(body.value(QStringLiteral("enableWaitingRoom")),
                                     oldSettings.value(QStringLiteral("autoInWaitingRoom")).toBool(false))},
        {"allowInBeforeHost", boolOf(body.value(QStringLiteral("enterBeforeHost")),
                                     oldSettings.value(QStringLiteral("allowInBeforeHost")).toBool(true))},
        {"muteEnableJoin", boolOf(body.value(QStringLiteral("muteEnableJoin")),
                                  oldSettings.value(QStringLiteral("muteEnableJoin")).toBool(true))},
        {"allowScreenSharedWatermark",
         boolOf(body.value(QStringLiteral("enableWatermark")),
                oldSettings.value(QStringLiteral("allowScreenSharedWatermark")).toBool(false))},
        {"autoRecordType", recordType}};
    // Text in the body wins even when empty, so a summary or password can be cleared. Otherwise
    // the stored text stays, which means that a change of the subject alone does not alter the
    // live subject.
    auto liveText = [&](const char* key, const QString& fallback) {
        const QJsonValue v = body.value(QLatin1String(key));
        return v.isString() ? v.toString() : oldLive.value(QLatin1String(key)).toString(fallback);
    };
    const QJsonObject live{
        {"enableLiveReplay", boolOf(body.value(QStringLiteral("enableLiveReplay")),
                                    oldLive.value(QStringLiteral("enableLiveReplay")).toBool(true))},
        {"enableLiveIm", boolOf(body.value(QStringLiteral("enableLiveIm")),
                                oldLive.value(QStringLiteral("enableLiveIm")).toBool(false))},
        {"liveSubject", liveText("liveSubject", subject)},
        {"liveSummary", liveText("liveSummary", QString())},
        {"livePassword", liveText("livePassword", QString())}};
    // Read from the body alone: a change that leaves it out turns live on, whatever the row held.
    const bool enableLive = boolOf(body.value(QStringLiteral("enableLive")), true);

    // A missing list counts as empty. On a change the old guests are deleted first, so a client
    // has to send the whole list again to keep them.
    const QJsonArray guests = body.value(QStringLiteral("guest")).toArray();
    if (guests.size() > maxGuests)
        return ServiceAnswer::fail(QStringLiteral("2013"), QStringLiteral("参会人数过多"));

    return store.locked([&](SqliteDb& db) {
        // From here on every way out of the callback has to pass COMMIT or ROLLBACK, or the
        // transaction would stay open for the next user of the connection.
        db.script(QStringLiteral("BEGIN"));
        QString meetingId = id;
        QString code;
        if (existing.isEmpty()) {
            // Draws a fresh id and number until the INSERT adds its row, so a pair the table
            // refuses is replaced by another.
            for (;;) {
                // Ids get 19 digits and meeting numbers 9, so for meetings made here a key given
                // to remove() cannot mean one meeting's id and another's number.
                meetingId = QStringLiteral("17") + PlatformCrypto::randomDigits(17);
                // Keeps the first digit between 1 and 9, so the number has nine digits without a
                // leading zero: a drawn 4 gives 5, and a drawn 9 gives 9 % 9 + 1 = 1.
                code = QString::number(1 + PlatformCrypto::randomDigits(1).toInt() % 9) +
                       PlatformCrypto::randomDigits(8);
                if (db.run(QStringLiteral("INSERT INTO meetings(id, code, subject, start_time, end_time, "
                                          "meeting_type, is_quick, host_user_id, company_code, password, "
                                          "settings, live_config, enable_live, created_at) "
                                          "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {meetingId, code, subject, start, end, quick, user.id, user.companyCode, password,
                            compact(settings), compact(live), enableLive, now}) == 1)
                    break;
            }
        } else {
            // The number never changes with the meeting, so join links already given out go on
            // working.
            code = existing.value("code").toString();
            // A changed demo meeting keeps its times from now on.
            db.run(QStringLiteral(
                       "UPDATE meetings SET subject=?, start_time=?, end_time=?, password=?, settings=?, "
                       "live_config=?, enable_live=?, seed_day=NULL WHERE id=?"),
                   {subject, start, end, password, compact(settings), compact(live), enableLive, meetingId});
            // The list is replaced as a whole, with positions counted from 0 again, rather than
            // compared guest by guest.
            db.run(QStringLiteral("DELETE FROM meeting_guests WHERE meeting_id=?"), {meetingId});
        }
        int position = 0;
        for (const QJsonValue& gv : guests) {
            const QJsonObject g = gv.toObject();
            // Brought to the normal form before it is stored, because the user lookup below and
            // the queries in list() and mayView() compare phones as exact text.
            const QString phone = AccountService::normalPhone(textOf(g.value(QStringLiteral("telephone"))));
            // An invitee known by phone only keeps the country of the number.
            QString area = textOf(g.value(QStringLiteral("areaCode")));
            if (area.isEmpty())
                area = textOf(g.value(QStringLiteral("mobileCountryCode")));
            const QString countryCode = AccountService::normalCountryCode(area);
            QString userId = textOf(g.value(QStringLiteral("userId")));
            // Finds the account behind a phone, but only within the host's own company and with
            // the same country code. Without a match the id stays empty and the guest is kept by
            // phone alone.
            if (userId.isEmpty() && !phone.isEmpty())
                userId = db.first(QStringLiteral("SELECT id FROM users WHERE company_code=? AND phone=? AND "
                                                 "country_code=?"),
                                  {user.companyCode, phone, countryCode})
                             .value("id")
                             .toString();
            // Names are cut to 50 characters instead of refused. One guest that cannot be stored
            // undoes the whole request, including a meeting inserted just above.
            if (db.run(QStringLiteral("INSERT INTO meeting_guests(meeting_id, position, guest_name, phone, "
                                      "country_code, user_id) VALUES (?, ?, ?, ?, ?, ?)"),
                       {meetingId, position++,
                        notNull(textOf(g.value(QStringLiteral("personName"))).left(50)), notNull(phone),
                        countryCode, notNull(userId)}) != 1) {
                db.script(QStringLiteral("ROLLBACK"));
                return ServiceAnswer::fail(QStringLiteral("500"), QStringLiteral("参会人保存失败"));
            }
        }
        db.script(QStringLiteral("COMMIT"));
        // Logged after COMMIT, since a failing guest would have rolled the meeting back.
        PlatformLog::line(QStringLiteral("%1 meeting %2 for %3")
                              .arg(existing.isEmpty() ? QStringLiteral("created") : QStringLiteral("changed"),
                                   code, user.account));
        // Read back because a new meeting has no row in memory yet; the answer then has the same
        // form as an entry of list().
        const SqliteDb::Row m = db.first(QStringLiteral("SELECT * FROM meetings WHERE id=?"), {meetingId});
        return ServiceAnswer::ok(listEntry(m));
    });
}

// Works in two passes: all keys are checked first, and only then is anything deleted. If the fifth
// of five keys is unknown or belongs to another host, the first four meetings remain.
ServiceAnswer MeetingService::remove(const PlatformUser& user, const QString& idsOrCodes)
{
    // Empty parts are dropped: "123,,456," gives two keys, and a lone comma gives none and is
    // refused. At most 100 keys are taken.
    const QStringList keys = idsOrCodes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (keys.isEmpty() || keys.size() > 100)
        return Failures::missing(QStringLiteral("meetingCodes"));
    return store.locked([&](SqliteDb& db) {
        std::vector<SqliteDb::Row> found;
        for (const QString& k : keys) {
            const SqliteDb::Row m = db.first(QStringLiteral("SELECT * FROM meetings WHERE id=? OR code=?"),
                                             {k.trimmed(), k.trimmed()});
            if (m.isEmpty())
                return notFound();
            if (m.value("host_user_id").toString() != user.id)
                return ServiceAnswer::fail(QStringLiteral("2003"), QStringLiteral("只有主持人可以关闭会议"));
            if (isActivity(m))
                return ServiceAnswer::fail(QStringLiteral("2004"),
                                           QStringLiteral("活动会议请在活动管理页面关闭"));
            found.push_back(m);
        }
        // A meeting named by both its id and its number is in the list twice; the second DELETE
        // then finds nothing and the answer is the same.
        for (const SqliteDb::Row& m : found) {
            db.run(QStringLiteral("DELETE FROM meetings WHERE id=?"), {m.value("id")});
            PlatformLog::line(QStringLiteral("closed meeting %1").arg(m.value("code").toString()));
        }
        return ServiceAnswer::ok(true);
    });
}

ServiceAnswer MeetingService::invitation(const PlatformUser& user, const QString& meetingCode)
{
    return store.locked([&](SqliteDb& db) {
        const SqliteDb::Row m =
            db.first(QStringLiteral("SELECT * FROM meetings WHERE code=?"), {meetingCode});
        // The same check as in detail(), needed because the answer contains the password.
        if (const auto refused = viewRefusal(db, user, m))
            return *refused;
        const qint64 s = m.value("start_time").toLongLong();
        const qint64 e = m.value("end_time").toLongLong();
        // Compared as local dates. A meeting from 10:00 to 11:00 reads "yyyy-MM-dd 10:00-11:00";
        // one that passes midnight shows the full date on both sides.
        const bool sameDay =
            QDateTime::fromSecsSinceEpoch(s).date() == QDateTime::fromSecsSinceEpoch(e).date();
        const QString time =
            formatTime(s, QStringLiteral("yyyy-MM-dd hh:mm")) + QLatin1Char('-') +
            formatTime(e, sameDay ? QStringLiteral("hh:mm") : QStringLiteral("yyyy-MM-dd hh:mm"));
        // The password key is there even for a meeting without one, as empty text, whereas
        // detailEntry() leaves it out.
        return ServiceAnswer::ok(QJsonObject{{"personName", user.personName},
                                             {"meetingName", m.value("subject").toString()},
                                             {"meetingTime", time},
                                             {"onlineAddress", joinUrl(m.value("code").toString())},
                                             {"rootNum", m.value("code").toString()},
                                             {"password", m.value("password").toString()}});
    });
}

// Takes no user and so makes no view check; its route asks for the service token only. The answer
// tells whether a password is needed but does not contain it.
ServiceAnswer MeetingService::summary(const QString& meetingCode)
{
    const SqliteDb::Row m = meeting(meetingCode);
    if (m.isEmpty())
        return notFound();
    const QJsonObject settings = parseObject(m.value("settings").toString());
    return ServiceAnswer::ok(
        QJsonObject{{"meetingId", m.value("id").toString()},
                    {"meetingCode", m.value("code").toString()},
                    {"meetingType", typeText(m)},
                    {"subject", m.value("subject").toString()},
                    {"joinUrl", joinUrl(m.value("code").toString())},
                    {"startTime", QString::number(m.value("start_time").toLongLong())},
                    {"endTime", QString::number(m.value("end_time").toLongLong())},
                    {"waitingRoom", settings.value(QStringLiteral("autoInWaitingRoom")).toBool()},
                    {"needPassword", !m.value("password").isNull()}});
}

ServiceAnswer MeetingService::capacity(const PlatformUser& user)
{
    // Depends on the company alone, so all its users get the same value.
    return ServiceAnswer::ok(accounts.company(user.companyCode).capacity);
}
