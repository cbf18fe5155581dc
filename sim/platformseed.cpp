/*
 * Fills a fresh database with demo companies, users, meetings, guests and activities, and places
 * the meetings in time. seed() writes everything in one transaction but leaves start and end times
 * at 0; moveDemoMeetingsToToday() works them out from the stored day, minute and length, so it has
 * to run after seed(), and a repeated run just computes them again. The rows refer to each other
 * by literal ids, so an id changed in one place must be changed wherever it is used.
 */
#include "platformseed.h"

#include "platformclock.h"
#include "platformcrypto.h"
#include "sqlitedb.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* password = "Demo@1234";

struct DemoUser {
    // Referred to by DemoMeeting::host and by the guest rows.
    const char* id;
    const char* company;
    const char* account;
    const char* personName;
    const char* meetingName;
    const char* phone;
    const char* countryCode;
    // Null for an account with no WeChat identity; seed() then passes null for all three WeChat
    // columns.
    const char* openId;
};

// Between them the rows cover accounts with and without WeChat, one without a phone and one with a
// number outside +86.
const DemoUser users[] = {
    {"u1001", "600001", "zhangwei", "张伟", "张伟", "13800000001", "+86", "wxo-zhangwei"},
    {"u1002", "600001", "lina", "李娜", "李娜", "13800000002", "+86", nullptr},
    {"u1003", "600001", "wangfang", "王芳", "王芳", "", "+86", nullptr},
    {"u2001", "JG0001", "zhaolei", "赵磊", "赵磊", "13900000001", "+86", "wxo-zhaolei"},
    // The meeting service's placeholder name: the client shows the person name instead.
    {"u3001", "JR0001", "chenjing", "陈静", "澄屿", "91234567", "+852", nullptr},
};

QString settingsJson(bool waitingRoom)
{
    // Only the waiting room differs between demo meetings; the other settings are the same for
    // all.
    QJsonObject s{{"autoInWaitingRoom", waitingRoom},
                  {"allowInBeforeHost", true},
                  {"muteEnableJoin", true},
                  {"allowScreenSharedWatermark", false},
                  {"autoRecordType", "none"}};
    return QString::fromUtf8(QJsonDocument(s).toJson(QJsonDocument::Compact));
}

QString liveJson(const QString& subject)
{
    QJsonObject l{{"enableLiveReplay", true},
                  {"enableLiveIm", false},
                  {"liveSubject", subject},
                  {"liveSummary", ""},
                  {"livePassword", ""}};
    return QString::fromUtf8(QJsonDocument(l).toJson(QJsonDocument::Compact));
}

struct DemoMeeting {
    const char* id;
    const char* code;
    const char* subject;
    int type;
    // A DemoUser id; seed() takes the meeting's company from that user.
    const char* host;
    // Days from today: -1 is yesterday, 0 today, 1 tomorrow.
    int day;
    // Minutes after local midnight, so 9 * 60 + 30 is 09:30.
    int minute;
    int length;
    bool waitingRoom;
    // The meeting's own password, null for none; not the account password above.
    const char* password;
    bool allowGuest;
    bool guestNeedsPhone;
};

const DemoMeeting meetings[] = {
    {"1700000000000000101", "800100100", "项目周例会", 1, "u1001", -1, 15 * 60, 60, false, nullptr, true,
     false},
    {"1700000000000000102", "800100200", "公开说明会", 1, "u1001", 0, 10 * 60, 60, false, nullptr, true,
     false},
    {"1700000000000000103", "800100300", "董事会预备会", 1, "u1001", 1, 9 * 60 + 30, 90, true, "2468", true,
     false},
    {"1700000000000000104", "800100400", "投资者关系培训", 1, "u1002", 2, 14 * 60, 120, false, nullptr, true,
     false},
    {"1700000000000000105", "800100500", "年度预算评审会", 1, "u1001", 0, 20 * 60, 60, false, nullptr, true,
     false},
    {"1700000000000000201", "800200100", "年度股东大会", 3, "u1001", 3, 14 * 60, 120, false, nullptr, true,
     true},
    {"1700000000000000202", "800200200", "历史路演活动", 4, "u1001", -1, 10 * 60, 60, false, nullptr, true,
     true},
    {"1700000000000000203", "800200300", "业绩说明会", 4, "u1001", 1, 15 * 60, 60, false, nullptr, true,
     true},
    {"1700000000000000301", "800300100", "监管工作例会", 1, "u2001", 0, 16 * 60, 60, false, nullptr, false,
     false},
    {"1700000000000000401", "800400100", "合规培训会", 1, "u3001", 1, 10 * 60, 60, false, nullptr, true,
     false},
};

void addGuest(SqliteDb& db, const char* meetingId, int position, const char* name, const char* phone,
              const char* userId)
{
    // The country code is fixed, so a guest with a number outside +86 needs a change here.
    db.run(QStringLiteral("INSERT INTO meeting_guests(meeting_id, position, guest_name, phone, country_code, "
                          "user_id) VALUES (?, ?, ?, ?, '+86', ?)"),
           {meetingId, position, QString::fromUtf8(name), phone, userId});
}

void addAttendee(SqliteDb& db, const char* activity, const char* phone, const char* countryCode,
                 const char* name, const char* registrationCode, const char* commitmentCode, bool registered,
                 bool isSigned)
{
    // Page codes and the signature id are drawn anew for every row, so they differ from one
    // seeding to the next; the registration and commitment codes come from the caller.
    db.run(QStringLiteral("INSERT INTO attendees(activity_id, phone, country_code, name, registration_code, "
                          "commitment_code, registered, signed, registration_page, commitment_page, "
                          "signature_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {activity, phone, countryCode, QString::fromUtf8(name), registrationCode, commitmentCode,
            registered, isSigned, PlatformCrypto::randomShortCode(6), PlatformCrypto::randomShortCode(6),
            QStringLiteral("sig") + PlatformCrypto::randomDigits(10)});
}
} // namespace

const char* PlatformSeed::demoPassword()
{
    return password;
}

void PlatformSeed::seed(SqliteDb& db)
{
    // One transaction: SQLite drops the lot if the process ends before COMMIT, so no half-filled
    // demo data stays behind, and the inserts share a single commit.
    db.script(QStringLiteral("BEGIN"));
    // Values stand in the order of the insert's columns below; the codes are what
    // DemoUser::company refers to.
    const QVariantList companies[] = {
        {"600001", QStringLiteral("澄屿示范科技股份有限公司"), "1", "tn600001", 300},
        {"JG0001", QStringLiteral("示范证监局"), "2", "tnJG0001", 500},
        {"JR0001", QStringLiteral("示范证券股份有限公司"), "8", "tnJR0001", 1000},
    };
    for (const QVariantList& c : companies)
        db.run(QStringLiteral("INSERT INTO companies(code, name, ipo_flag, tenant_info, capacity) "
                              "VALUES (?, ?, ?, ?, ?)"),
               c);
    // One hash for all demo accounts: they share the demo password. Its cost is the demo's
    // (see hashDemoPassword), so a crowd of demo sign-ins does not queue on memory.
    const QString hash = PlatformCrypto::hashDemoPassword(QString::fromLatin1(password));
    // Users come before meetings, because each meeting looks up its host's company.
    for (const DemoUser& u : users) {
        const QString openId = u.openId ? QString::fromLatin1(u.openId) : QString();
        db.run(QStringLiteral("INSERT INTO users(id, company_code, account, password_hash, person_name, "
                              "meeting_name, phone, country_code, wx_open_id, wx_uid, wx_union_id) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {u.id, u.company, u.account, hash, QString::fromUtf8(u.personName),
                QString::fromUtf8(u.meetingName), u.phone, u.countryCode,
                u.openId ? QVariant(openId) : QVariant(),
                u.openId ? QVariant(QStringLiteral("wxu-") + u.id) : QVariant(),
                // The union id is what proves a stored WeChat identity (the automatic WeChat
                // sign-in sends it back): random, so that nobody signs in by guessing it.
                u.openId ? QVariant(PlatformCrypto::randomHex(16)) : QVariant()});
    }
    // Read once, so all demo meetings get the same creation time.
    const qint64 now = PlatformClock::now();
    for (const DemoMeeting& m : meetings) {
        const QString subject = QString::fromUtf8(m.subject);
        const QString company =
            db.first(QStringLiteral("SELECT company_code FROM users WHERE id=?"), {m.host})
                .value(QStringLiteral("company_code"))
                .toString();
        // Both times are 0 until moveDemoMeetingsToToday() fills them; day, minute and length are
        // stored as given.
        db.run(QStringLiteral("INSERT INTO meetings(id, code, subject, start_time, end_time, meeting_type, "
                              "host_user_id, company_code, password, settings, live_config, allow_guest, "
                              "guest_needs_phone, seed_day, seed_minute, seed_length, created_at) "
                              "VALUES (?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {m.id, m.code, subject, m.type, m.host, company,
                m.password ? QVariant(QString::fromLatin1(m.password)) : QVariant(),
                settingsJson(m.waitingRoom), liveJson(subject), m.allowGuest, m.guestNeedsPhone, m.day,
                m.minute, m.length, now});
    }
    addGuest(db, "1700000000000000101", 0, "李娜", "13800000002", "u1002");
    addGuest(db, "1700000000000000104", 0, "张伟", "13800000001", "u1001");
    // This phone number belongs to no demo user, unlike those of the two guests above.
    addGuest(db, "1700000000000000104", 1, "王芳", "13600000003", "");

    // The three activities differ in their flags: this one needs registration and commitment,
    // act2002 needs the same but has expired, and act2003 needs no commitment.
    db.run(
        QStringLiteral("INSERT INTO activities(id, meeting_id, name, needs_registration, needs_commitment, "
                       "expired) VALUES (?, ?, ?, ?, ?, ?)"),
        {"act2001", "1700000000000000201", QStringLiteral("年度股东大会"), 1, 1, 0});
    db.run(
        QStringLiteral("INSERT INTO activities(id, meeting_id, name, needs_registration, needs_commitment, "
                       "expired) VALUES (?, ?, ?, ?, ?, ?)"),
        {"act2002", "1700000000000000202", QStringLiteral("历史路演活动"), 1, 1, 1});
    db.run(
        QStringLiteral("INSERT INTO activities(id, meeting_id, name, needs_registration, needs_commitment, "
                       "expired) VALUES (?, ?, ?, ?, ?, ?)"),
        {"act2003", "1700000000000000203", QStringLiteral("业绩说明会"), 1, 0, 0});
    // In act2001 two demo users and a visitor without an account have done nothing yet, while the
    // +852 attendee has registered and signed.
    addAttendee(db, "act2001", "13800000001", "+86", "张伟", "001", "006", false, false);
    addAttendee(db, "act2001", "13800000002", "+86", "李娜", "005", "030", false, false);
    addAttendee(db, "act2001", "13700000001", "+86", "访客张三", "001", "006", false, false);
    addAttendee(db, "act2001", "91234567", "+852", "陈静", "001", "006", true, true);
    addAttendee(db, "act2002", "13800000001", "+86", "张伟", "001", "006", true, true);
    addAttendee(db, "act2003", "13800000001", "+86", "张伟", "001", "006", false, false);
    // Registered but not signed, as act2003 asks for no commitment.
    addAttendee(db, "act2003", "13800000002", "+86", "李娜", "005", "030", true, false);
    db.script(QStringLiteral("COMMIT"));
}

void PlatformSeed::moveDemoMeetingsToToday(SqliteDb& db)
{
    // Local midnight by PlatformClock, so a clock moved forward moves the meetings too. Kept as a
    // QDateTime so that addDays() steps by calendar day.
    const QDateTime midnight(QDateTime::fromSecsSinceEpoch(PlatformClock::now()).date(), QTime(0, 0));
    // Meetings without a seed_day are left alone; a stored 0 means today and is still picked up.
    const std::vector<SqliteDb::Row> rows = db.query(QStringLiteral(
        "SELECT id, seed_day, seed_minute, seed_length FROM meetings WHERE seed_day IS NOT NULL"));
    for (const SqliteDb::Row& r : rows) {
        // For example, day 1, minute 570 and length 90 give a start 34200 seconds after tomorrow's
        // midnight, at 09:30, and an end 5400 seconds later, at 11:00.
        const QDateTime start =
            midnight.addDays(r.value("seed_day").toInt()).addSecs(r.value("seed_minute").toLongLong() * 60);
        const qint64 s = start.toSecsSinceEpoch();
        db.run(QStringLiteral("UPDATE meetings SET start_time=?, end_time=? WHERE id=?"),
               {s, s + r.value("seed_length").toLongLong() * 60, r.value("id")});
    }
}
