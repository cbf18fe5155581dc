// The meeting service of the platform simulator: meetings, invitations, summaries,
// capacity, renaming, meeting tokens and the SDK data.
#include "meetingbodies.h"
#include "platformprocess.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using MeetingBodies::meetingCodes;
using MeetingBodies::newMeeting;

namespace {
// Relative prefix of the meeting service's paths. The simulator's control calls, the j/ join page
// and the provider paths are used without it, so those tests spell their paths out.
const QString mtg = QStringLiteral("video-meeting/tencent-meeting/");
}

// One simulator process serves all the tests, which talk to it through its HTTP-style calls and
// judge it by its replies. The state is put back and a user signed in before each test function
// and each data row, so a test may expire tokens, rename the user or delete meetings without
// undoing it. A test that needs a second user signs that user in itself and builds paths with that
// user's tenant.
class TestSimMeetings : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these slots by itself: initTestCase runs once, init before each test function
    // and again before each data row, and a slot ending in _data fills the table for the function
    // named without that ending.
    void initTestCase();
    void init();
    void userEndpointsCheckToken_data();
    void userEndpointsCheckToken();
    void listInStartOrder();
    void seededMeetings_data();
    void seededMeetings();
    void createModifyDelete();
    void createRefused_data();
    void createRefused();
    void quickMeeting();
    void othersMayNotChange();
    void detailCarriesEverything();
    void invitation();
    void capacityAndRename();
    void summary_data();
    void summary();
    void userToken();
    void userTokenForAccountWithoutPhone();
    void guestToken();
    void modifyKeepsEveryInvitee();
    void sdkDataAndSingleSignOn();

private:
    // The tenant is appended without a separator, so path must already end in "?" or "&". For
    // example "meeting/queryMeeting?" becomes "...queryMeeting?tenant_info=<tenant>". It always
    // uses the tenant of session, so calls for another user must not go through it.
    QString q(const QString& path) const { return mtg + path + "tenant_info=" + session.tenantInfo; }

    PlatformProcess sim;
    // Replaced by init before each test, so a token copied from it is good for the current test
    // only.
    PlatformProcess::Session session;
};

void TestSimMeetings::initTestCase()
{
    // When this check fails Qt Test runs none of the tests, and the process's own output becomes
    // the failure message.
    QVERIFY2(sim.start(), qPrintable(sim.output()));
}

void TestSimMeetings::init()
{
    // The reset comes before the sign-in, so that the session belongs to the fresh state. A
    // failure here or below makes Qt Test skip the test function instead of running it with an
    // empty token.
    QVERIFY(sim.control(QStringLiteral("reset")));
    session = sim.signIn("600001", "zhangwei");
    QVERIFY(!session.gatewayToken.isEmpty());
}

void TestSimMeetings::userEndpointsCheckToken_data()
{
    // "JSON" is not an HTTP method: it selects postJson in the test, and any other value selects
    // postForm. Each path ends in "?" or "&" because the tenant is appended to it directly.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::newRow("list") << "POST"
                          << "meeting/queryMeeting?";
    QTest::newRow("detail") << "POST"
                            << "meeting/queryMeetingDetail?meetingCode=800100200&instanceId=1&";
    QTest::newRow("create") << "JSON"
                            << "meeting/createMeeting?";
    QTest::newRow("delete") << "POST"
                            << "meeting/deleteMeeting?meetingCodes=1700000000000000102&";
    QTest::newRow("invite") << "POST"
                            << "meeting/invitationMessage?meetingCode=800100200&";
    QTest::newRow("rename") << "POST"
                            << "user/modifyUserName?";
    QTest::newRow("token") << "JSON"
                           << "user/token?";
}

void TestSimMeetings::userEndpointsCheckToken()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    // One body serves both JSON rows: meetingType is enough to create a quick meeting and
    // accountType is enough to ask for a user's token. A refusal therefore comes from the token or
    // the tenant and not from an incomplete body.
    const QByteArray json = R"({"accountType":"1","meetingType":1})";
    // Token and tenant are separate arguments so that they can be mismatched on purpose. The form
    // body holds the userName that the rename row needs, and the other form rows get it too.
    auto send = [&](const QString& token, const QString& tenant) {
        const QString p = mtg + path + "tenant_info=" + tenant;
        return method == "JSON" ? sim.postJson(p, json, token) : sim.postForm(p, "userName=x", token);
    };
    const QString other = sim.signIn("JG0001", "zhaolei", "Demo@1234", 2).gatewayToken;
    // No token, an unknown one, and a service token that other endpoints do accept: a user
    // endpoint must turn all three down with the same message.
    for (const QString& token : {QString(), QStringLiteral("forged"), sim.serviceToken()}) {
        const PlatformProcess::Reply r = send(token, session.tenantInfo);
        // A refusal still arrives with HTTP status 200. The failure is told by the body alone, so
        // a caller that looks only at the status would miss it.
        QCOMPARE(r.status, 200);
        QCOMPARE(r.success(), false);
        QCOMPARE(r.errorMsg(), QStringLiteral("令牌无效或已过期，请重新登录"));
    }
    // Another company's user with this company's tenant.
    QCOMPARE(send(other, session.tenantInfo).errorMsg(), QStringLiteral("租户信息与登录用户不符"));
    // The path then ends in "tenant_info=", so this shows that an empty value is reported as a
    // missing parameter.
    QCOMPARE(send(session.gatewayToken, QString()).errorMsg(), QStringLiteral("缺少参数：tenant_info"));
    // And once the user's token has expired.
    QVERIFY(sim.control("expireToken?token=" + session.gatewayToken));
    QCOMPARE(send(session.gatewayToken, session.tenantInfo).success(), false);
}

void TestSimMeetings::listInStartOrder()
{
    const PlatformProcess::Reply r =
        sim.postForm(q("meeting/queryMeeting?"), QByteArray(), session.gatewayToken);
    QVERIFY(r.success());
    const QJsonArray list = r.result().toArray();
    const QStringList codes = meetingCodes(list);
    // Hosted, invited (a guest of lina's meeting) and activity meetings he attends.
    for (const char* c :
         {"800100100", "800100200", "800100300", "800100400", "800100500", "800200100", "800200300"})
        QVERIFY2(codes.contains(QLatin1String(c)), c);
    QVERIFY(!codes.contains("800300100")); // another company's meeting
    qint64 previous = 0;
    const QDate today = QDate::currentDate();
    QSet<qint64> days;
    for (const QJsonValue& v : list) {
        const QJsonObject m = v.toObject();
        QVERIFY(m.value("meetingId").isString());
        QVERIFY(m.value("subject").isString());
        QVERIFY(m.value("meetingType").isDouble());
        QVERIFY(m.value("currentHosts").toArray().first().toObject().value("userId").isString());
        // Times travel as strings of seconds since the epoch. Text that is no number, or a missing
        // member, becomes 0 here and is caught by the start > 0 check below.
        const qint64 start = m.value("startTime").toString().toLongLong();
        QVERIFY(start > 0 && m.value("endTime").toString().toLongLong() > start);
        // Meetings may share a start time; only a step backwards is an error.
        QVERIFY(start >= previous);
        previous = start;
        // Collects the distance from today in local calendar days: a meeting that started
        // yesterday gives -1, one later today 0. The set drops repeats, so the check after the
        // loop asks only that each of the four days has a meeting.
        days.insert(today.daysTo(QDateTime::fromSecsSinceEpoch(start).date()));
    }
    QVERIFY(days.contains(-1) && days.contains(0) && days.contains(1) && days.contains(2));

    // The user without meetings of his own still gets a (possibly empty) array.
    const PlatformProcess::Session wang = sim.signIn("600001", "wangfang");
    const PlatformProcess::Reply empty = sim.postForm(
        mtg + "meeting/queryMeeting?tenant_info=" + wang.tenantInfo, QByteArray(), wang.gatewayToken);
    QVERIFY(empty.success());
    // An empty list must still be a JSON array. A null or missing result would also turn into an
    // empty array through toArray(), so the type itself is checked.
    QVERIFY(empty.result().isArray());
}

void TestSimMeetings::seededMeetings_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("seeded"); // -1: refused
    // A row with zero or more is the number of seeded meetings that must remain. Zero is a valid
    // request and is kept apart from -1, which also means that the earlier seeding must be left as
    // it was.
    QTest::newRow("three") << "count=3" << 3;
    QTest::newRow("none") << "count=0" << 0;
    QTest::newRow("negative") << "count=-1" << -1;
    QTest::newRow("too many") << "count=50001" << -1;
    QTest::newRow("not a number") << "count=abc" << -1;
    QTest::newRow("no such host") << "count=2&host=nobody" << -1;
}

// Long lists for the benchmark: seeded meetings join the host's list, in start order, and a
// second call replaces the first one's instead of adding to them.
void TestSimMeetings::seededMeetings()
{
    QFETCH(QString, query);
    QFETCH(int, seeded);
    const auto listed = [this] {
        const PlatformProcess::Reply r =
            sim.postForm(q("meeting/queryMeeting?"), QByteArray(), session.gatewayToken);
        return r.result().toArray();
    };
    // The demo meetings are counted first, so the expectations below hold however many of them
    // there are.
    const int demo = listed().size();
    // Five meetings are seeded before the row's own request, to tell replacing from adding. With
    // count=3 the list must end at demo + 3 and not demo + 8, and after a refused request it must
    // still be at demo + 5.
    QVERIFY(sim.control(QStringLiteral("seedMeetings?count=5")));
    QCOMPARE(listed().size(), demo + 5);
    // control() returns whether the request was accepted, which must agree with the row: true for
    // 3 and 0, false for -1.
    QCOMPARE(sim.control("seedMeetings?" + query), seeded >= 0);
    const QJsonArray list = listed();
    QCOMPARE(list.size(), demo + (seeded >= 0 ? seeded : 5));
    // Seeded and demo meetings must be merged into one order. Seeded ones merely appended to the
    // list would fail here if they started before the last demo meeting.
    qint64 previous = 0;
    for (const QJsonValue& v : list) {
        const qint64 start = v.toObject().value("startTime").toString().toLongLong();
        QVERIFY(start >= previous);
        previous = start;
    }
    // A count of zero replaces the seeded meetings with none, which leaves the demo list alone
    // again.
    QVERIFY(sim.control(QStringLiteral("seedMeetings?count=0")));
}

void TestSimMeetings::createModifyDelete()
{
    // Takes the seconds off the start, so 10:15:42 becomes 10:15:00 tomorrow. Starting a day ahead
    // also keeps the meeting clear of the check against times in the past.
    const QDateTime start = QDateTime::currentDateTime().addDays(1).addSecs(-QTime::currentTime().second());
    PlatformProcess::Reply created =
        sim.postJson(q("meeting/createMeeting?"), newMeeting("新会议", start, 45), session.gatewayToken);
    QVERIFY2(created.success(), created.body.constData());
    const QJsonObject m = created.object();
    const QString code = m.value("meetingCode").toString();
    const QString id = m.value("meetingId").toString();
    // A meeting has two numbers: the nine-digit code that people join with, and a separate id used
    // below to change and delete it.
    QCOMPARE(code.size(), 9);
    QVERIFY(!id.isEmpty());
    QCOMPARE(m.value("joinUrl").toString(), sim.baseUrl() + "j/" + code);
    // Rebuilds the expected time from hour and minute alone, because the service keeps whole
    // minutes and start may still carry milliseconds.
    QCOMPARE(m.value("startTime").toString().toLongLong(),
             QDateTime(start.date(), QTime(start.time().hour(), start.time().minute())).toSecsSinceEpoch());

    PlatformProcess::Reply list =
        sim.postForm(q("meeting/queryMeeting?"), QByteArray(), session.gatewayToken);
    QVERIFY(meetingCodes(list.result().toArray()).contains(code));

    // Change it by id: new subject, time, password, waiting room, cloud recording, a guest.
    QJsonObject change = newMeeting("改过的会议", start.addSecs(3600), 90);
    // The id turns the create call into a change of that meeting. The reply must then carry the
    // same code, so links already handed out keep working.
    change["id"] = id;
    change["needPassword"] = true;
    change["password"] = "4321";
    change["enableWaitingRoom"] = true;
    change["enableRecord"] = true;
    change["recordType"] = 2;
    // The guest is sent with empty ids and only a name and a phone number. The detail must come
    // back with a user id, so the service has to find the account by its phone.
    change["guest"] = QJsonArray{
        QJsonObject{{"id", ""}, {"userId", ""}, {"personName", "李娜"}, {"telephone", "13800000002"}}};
    PlatformProcess::Reply changed = sim.postJson(q("meeting/createMeeting?"), change, session.gatewayToken);
    QVERIFY2(changed.success(), changed.body.constData());
    QCOMPARE(changed.object().value("meetingCode").toString(), code);

    const PlatformProcess::Reply detail =
        sim.postForm(q("meeting/queryMeetingDetail?meetingCode=" + code + "&instanceId=1&"), QByteArray(),
                     session.gatewayToken);
    const QJsonObject d = detail.object().value("meetingInfoList").toArray().first().toObject();
    QCOMPARE(d.value("subject").toString(), QStringLiteral("改过的会议"));
    QCOMPARE(d.value("password").toString(), QStringLiteral("4321"));
    // 90 minutes are 5400 seconds. Only the length is compared here; the shifted start itself is
    // not.
    QCOMPARE(d.value("endTime").toString().toLongLong() - d.value("startTime").toString().toLongLong(),
             90 * 60);
    // The detail uses other names than the request: enableWaitingRoom comes back as
    // settings.autoInWaitingRoom, and enableRecord with recordType 2 as the text "cloud" in
    // settings.autoRecordType.
    QCOMPARE(d.value("settings").toObject().value("autoInWaitingRoom").toBool(), true);
    QCOMPARE(d.value("settings").toObject().value("autoRecordType").toString(), QStringLiteral("cloud"));
    const QJsonObject guest = d.value("guests").toArray().first().toObject();
    QCOMPARE(guest.value("guestName").toString(), QStringLiteral("李娜"));
    QCOMPARE(guest.value("userId").toString(), QStringLiteral("u1002"));
    // The invited user now sees it too.
    const PlatformProcess::Session lina = sim.signIn("600001", "lina");
    // The path is put together by hand because q() would add the tenant of session and not that of
    // the user whose token is sent.
    QVERIFY(meetingCodes(sim.postForm(mtg + "meeting/queryMeeting?tenant_info=" + lina.tenantInfo,
                                      QByteArray(), lina.gatewayToken)
                             .result()
                             .toArray())
                .contains(code));

    // Closing goes by id, as the home screen sends it.
    const PlatformProcess::Reply closed =
        sim.postForm(q("meeting/deleteMeeting?meetingCodes=" + id + "&"), QByteArray(), session.gatewayToken);
    QVERIFY(closed.success());
    // The result is a bare boolean and not an object, and a client reads it as such.
    QVERIFY(closed.result().isBool());
    list = sim.postForm(q("meeting/queryMeeting?"), QByteArray(), session.gatewayToken);
    QVERIFY(!meetingCodes(list.result().toArray()).contains(code));
    // Deleting is not repeatable: the second call with the same id must report an unknown meeting
    // and not succeed quietly.
    QCOMPARE(
        sim.postForm(q("meeting/deleteMeeting?meetingCodes=" + id + "&"), QByteArray(), session.gatewayToken)
            .errorMsg(),
        QStringLiteral("会议不存在"));
}

void TestSimMeetings::createRefused_data()
{
    // Each row starts from a body that would be accepted and spoils one thing, so that the
    // expected message can only come from that one rule.
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("errorMsg");
    const QDateTime start = QDateTime::currentDateTime().addDays(1);
    QJsonObject b = newMeeting("x", start, 30);
    b["endTime"] = MeetingBodies::wireTime(start.addSecs(-60));
    QTest::newRow("end before start") << b << "会议开始时间应小于结束时间";
    // 24 * 60 + 1 is 1441 minutes, one more than a full day.
    b = newMeeting("x", start, 24 * 60 + 1);
    QTest::newRow("longer than a day") << b << "会议总时长不得超出24小时";
    b = newMeeting("x", QDateTime::currentDateTime().addDays(-2), 30);
    QTest::newRow("in the past") << b << "会议开始时间应大于当前时间";
    b = newMeeting("x", start, 30);
    // needPassword is set along with the password, and the next password row goes on from this
    // same body, so it needs only a new password. "12a" is both too short and not all digits; the
    // other has seven digits.
    b["needPassword"] = true;
    b["password"] = "12a";
    QTest::newRow("bad password") << b << "请输入4-6位数字密码";
    b["password"] = "1234567";
    QTest::newRow("password too long") << b << "请输入4-6位数字密码";
    b = newMeeting("x", start, 30);
    b["startTime"] = "tomorrow";
    QTest::newRow("unreadable time") << b << "会议时间格式不正确";
    // 51 copies of one Chinese character, one over the limit of 50. The limit counts characters:
    // in UTF-8 the same subject takes 153 bytes.
    b = newMeeting(QString(51, QChar(0x4f1a)), start, 30);
    QTest::newRow("subject too long") << b << "会议主题不能超过50个字";
    // Three spaces are not an empty string, so the service has to trim the subject before it
    // checks it.
    b = newMeeting("   ", start, 30);
    QTest::newRow("blank subject") << b << "会议主题不能为空";
    b = newMeeting("x", start, 30);
    b["meetingType"] = 3;
    QTest::newRow("activity meeting") << b << "活动会议请在活动管理系统中创建";
    b = newMeeting("x", start, 30);
    // An id that matches no meeting must be refused. Treating it as a new meeting would turn a
    // change of a deleted meeting into a second one.
    b["id"] = "1799999999999999999";
    QTest::newRow("unknown id") << b << "会议不存在";
}

void TestSimMeetings::createRefused()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, errorMsg);
    // The list is counted before and after the call, because an error message alone would not show
    // whether a meeting had been stored all the same.
    const int before = sim.postForm(q("meeting/queryMeeting?"), QByteArray(), session.gatewayToken)
                           .result()
                           .toArray()
                           .size();
    const PlatformProcess::Reply r = sim.postJson(q("meeting/createMeeting?"), body, session.gatewayToken);
    QCOMPARE(r.success(), false);
    QCOMPARE(r.errorMsg(), errorMsg);
    QCOMPARE(sim.postForm(q("meeting/queryMeeting?"), QByteArray(), session.gatewayToken)
                 .result()
                 .toArray()
                 .size(),
             before);
}

void TestSimMeetings::quickMeeting()
{
    // The type is all that is sent. The service supplies the subject, built from the host's name
    // as checked below, and the code and join address.
    const PlatformProcess::Reply r =
        sim.postJson(q("meeting/createMeeting?"), QByteArray(R"({"meetingType":1})"), session.gatewayToken);
    QVERIFY2(r.success(), r.body.constData());
    const QString code = r.object().value("meetingCode").toString();
    QVERIFY(!code.isEmpty());
    QVERIFY(r.object().value("joinUrl").toString().endsWith(code));
    // The summary is asked for with the service token; the user's own token is refused there, as
    // summary() checks. It gives the meeting type as text, while the request and the list use a
    // number.
    const PlatformProcess::Reply s =
        sim.get(mtg + "meeting/meetingSummary?meetingCode=" + code + "&access_token=" + sim.serviceToken());
    QCOMPARE(s.object().value("meetingType").toString(), QStringLiteral("快速会议"));
    QCOMPARE(s.object().value("subject").toString(), QStringLiteral("张伟的快速会议"));
}

void TestSimMeetings::othersMayNotChange()
{
    // lina is a guest of nothing here and host of 800100400; zhangwei may not change it.
    QJsonObject change = newMeeting("夺取", QDateTime::currentDateTime().addDays(3), 30);
    // This user can see the meeting in his list, as listInStartOrder checks, so the refusal is
    // about who hosts it and not about whether he may view it.
    change["id"] = "1700000000000000104";
    QCOMPARE(sim.postJson(q("meeting/createMeeting?"), change, session.gatewayToken).errorMsg(),
             QStringLiteral("只有主持人可以修改会议"));
    QCOMPARE(sim.postForm(q("meeting/deleteMeeting?meetingCodes=1700000000000000104&"), QByteArray(),
                          session.gatewayToken)
                 .errorMsg(),
             QStringLiteral("只有主持人可以关闭会议"));
    // An activity meeting gets its own message, which sends the user to the page where it can be
    // closed.
    QCOMPARE(sim.postForm(q("meeting/deleteMeeting?meetingCodes=1700000000000000201&"), QByteArray(),
                          session.gatewayToken)
                 .errorMsg(),
             QStringLiteral("活动会议请在活动管理页面关闭"));
    // Another company's meeting is not his to look at.
    QCOMPARE(sim.postForm(q("meeting/queryMeetingDetail?meetingCode=800300100&instanceId=1&"), QByteArray(),
                          session.gatewayToken)
                 .errorMsg(),
             QStringLiteral("无权查看该会议"));
    // Nor is its invitation, nor one of a meeting that is not there.
    QCOMPARE(sim.postForm(q("meeting/invitationMessage?meetingCode=800300100&"), QByteArray(),
                          session.gatewayToken)
                 .errorMsg(),
             QStringLiteral("无权查看该会议"));
    // Only the refusal is checked here, not its wording.
    QVERIFY(!sim.postForm(q("meeting/invitationMessage?meetingCode=800999999&"), QByteArray(),
                          session.gatewayToken)
                 .success());
}

void TestSimMeetings::detailCarriesEverything()
{
    const PlatformProcess::Reply r =
        sim.postForm(q("meeting/queryMeetingDetail?meetingCode=800100300&instanceId=1&"), QByteArray(),
                     session.gatewayToken);
    QVERIFY(r.success());
    const QJsonObject d = r.object().value("meetingInfoList").toArray().first().toObject();
    QCOMPARE(d.value("meetingId").toString(), QStringLiteral("1700000000000000103"));
    QCOMPARE(d.value("password").toString(), QStringLiteral("2468"));
    const QJsonObject s = d.value("settings").toObject();
    // The type is checked because toBool() returns false for a missing member, which would look
    // just like a setting that is switched off.
    for (const char* key :
         {"autoInWaitingRoom", "allowInBeforeHost", "muteEnableJoin", "allowScreenSharedWatermark"})
        QVERIFY2(s.value(QLatin1String(key)).isBool(), key);
    QVERIFY(s.value("autoInWaitingRoom").toBool());
    QVERIFY(s.value("autoRecordType").isString());
    const QJsonObject live = d.value("liveConfig").toObject();
    QVERIFY(live.value("enableLiveReplay").isBool());
    QVERIFY(live.value("liveSubject").isString());
    QVERIFY(d.value("enableLive").isBool());
    QVERIFY(d.value("guests").isArray());
    // No password: the member is absent, so the dialog leaves its box unchecked.
    const QJsonObject plain =
        sim.postForm(q("meeting/queryMeetingDetail?meetingCode=800100200&instanceId=1&"), QByteArray(),
                     session.gatewayToken)
            .object()
            .value("meetingInfoList")
            .toArray()
            .first()
            .toObject();
    QVERIFY(!plain.contains("password"));
    // The guests of lina's meeting, with the numeric nickName the client matches ids by.
    const PlatformProcess::Session lina = sim.signIn("600001", "lina");
    const QJsonArray guests =
        sim.postForm(mtg + "meeting/queryMeetingDetail?meetingCode=800100400&instanceId=1&tenant_info=" +
                         lina.tenantInfo,
                     QByteArray(), lina.gatewayToken)
            .object()
            .value("meetingInfoList")
            .toArray()
            .first()
            .toObject()
            .value("guests")
            .toArray();
    QCOMPARE(guests.size(), 2);
    QCOMPARE(guests.at(0).toObject().value("phoneNumber").toString(), QStringLiteral("13800000001"));
    // The phone number is a JSON number here. 13800000001 is above the 32-bit limit of 2147483647,
    // so toInt() could not return it, while a double holds it exactly.
    QCOMPARE(guests.at(0).toObject().value("nickName").toDouble(), 13800000001.0);
    QCOMPARE(sim.postForm(q("meeting/queryMeetingDetail?meetingCode=123&instanceId=1&"), QByteArray(),
                          session.gatewayToken)
                 .errorMsg(),
             QStringLiteral("会议不存在"));
}

void TestSimMeetings::invitation()
{
    const PlatformProcess::Reply r = sim.postForm(q("meeting/invitationMessage?meetingCode=800100300&"),
                                                  QByteArray(), session.gatewayToken);
    QVERIFY(r.success());
    const QJsonObject i = r.object();
    QCOMPARE(i.value("personName").toString(), QStringLiteral("张伟"));
    QCOMPARE(i.value("meetingName").toString(), QStringLiteral("董事会预备会"));
    QCOMPARE(i.value("rootNum").toString(), QStringLiteral("800100300"));
    QCOMPARE(i.value("password").toString(), QStringLiteral("2468"));
    QCOMPARE(i.value("onlineAddress").toString(), sim.baseUrl() + "j/800100300");
    // The demo meeting's date moves with the current day, so the expected text is worked out from
    // today and only the clock times are fixed.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    QCOMPARE(i.value("meetingTime").toString(), tomorrow.toString("yyyy-MM-dd") + " 09:30-11:00");
    // The join page is fetched without a token, as someone who follows the invitation would open
    // it.
    QVERIFY(sim.get("j/800100300").body.contains("董事会预备会"));
    // An empty meetingCode counts as a missing one, as an empty tenant_info does elsewhere.
    QCOMPARE(sim.postForm(q("meeting/invitationMessage?meetingCode=&"), QByteArray(), session.gatewayToken)
                 .errorMsg(),
             QStringLiteral("缺少参数：meetingCode"));
}

void TestSimMeetings::capacityAndRename()
{
    // This call carries the user's token in the query as access_token, unlike the posted calls,
    // which pass it as a separate argument.
    const PlatformProcess::Reply cap =
        sim.get(mtg + "meeting/getMeetingMaxPeople?access_token=" + session.gatewayToken +
                "&tenant_info=" + session.tenantInfo);
    QVERIFY(cap.success());
    QVERIFY(cap.result().isDouble());
    QCOMPARE(cap.result().toInt(), 300);
    QVERIFY(!sim.get(mtg + "meeting/getMeetingMaxPeople?access_token=bad&tenant_info=" + session.tenantInfo)
                 .success());

    // The name is percent-encoded because the form body cannot carry the Chinese characters as
    // they are.
    const PlatformProcess::Reply renamed = sim.postForm(
        q("user/modifyUserName?"), "userName=" + QUrl::toPercentEncoding("张总"), session.gatewayToken);
    QVERIFY(renamed.success());
    QVERIFY(renamed.result().isBool());
    // The new name is read back through a meeting token, which shows that the rename reaches the
    // name shown in meetings and is not only confirmed.
    const PlatformProcess::Reply token =
        sim.postJson(q("user/token?"), QByteArray(R"({"accountType":"1"})"), session.gatewayToken);
    QCOMPARE(token.object().value("personName").toString(), QStringLiteral("张总"));
    QCOMPARE(sim.postForm(q("user/modifyUserName?"), "userName=", session.gatewayToken).errorMsg(),
             QStringLiteral("缺少参数：userName"));
    // 21 characters are over the limit on a display name.
    QVERIFY(!sim.postForm(q("user/modifyUserName?"), "userName=" + QByteArray(21, 'a'), session.gatewayToken)
                 .success());
}

void TestSimMeetings::summary_data()
{
    QTest::addColumn<QString>("code");
    // An empty type marks a code that must not be found; summary() derives the expected success
    // from it.
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("waitingRoom");
    QTest::newRow("scheduled") << "800100200"
                               << "预约会议" << false;
    QTest::newRow("waiting room") << "800100300"
                                  << "预约会议" << true;
    QTest::newRow("activity") << "800200100"
                              << "活动系统" << false;
    // A number typed in groups has to find the same meeting as 800100200.
    QTest::newRow("spaces in the number") << "800 100 200"
                                          << "预约会议" << false;
    QTest::newRow("unknown") << "111222333"
                             << "" << false;
}

void TestSimMeetings::summary()
{
    QFETCH(QString, code);
    QFETCH(QString, type);
    QFETCH(bool, waitingRoom);
    const PlatformProcess::Reply r =
        sim.get(mtg + "meeting/meetingSummary?meetingCode=" + code + "&access_token=" + sim.serviceToken());
    QCOMPARE(r.success(), !type.isEmpty());
    const QJsonObject s = r.object();
    // Holds for the unknown row too: the reply has no meetingType, which reads as an empty string
    // and equals the row's empty type.
    QCOMPARE(s.value("meetingType").toString(), type);
    if (type.isEmpty()) {
        QCOMPARE(r.errorMsg(), QStringLiteral("会议不存在"));
        // A refused reply has none of the members checked below.
        return;
    }
    QVERIFY(!s.value("meetingId").toString().isEmpty());
    QVERIFY(s.value("joinUrl").toString().startsWith(sim.baseUrl()));
    QCOMPARE(s.value("waitingRoom").toBool(), waitingRoom);
    // The reverse of the user endpoints, which refuse the service token: here a user's token is
    // refused, even for a meeting that this user can see.
    QVERIFY(
        !sim.get(mtg + "meeting/meetingSummary?meetingCode=800100200&access_token=" + session.gatewayToken)
             .success());
}

void TestSimMeetings::userToken()
{
    // The phone sent is the one the account already has, so no verification code is asked for.
    const PlatformProcess::Reply r =
        sim.postJson(q("user/token?"),
                     QByteArray(R"({"accountType":"1","telephone":"13800000001","mobileCountryCode":"+86"})"),
                     session.gatewayToken);
    QVERIFY2(r.success(), r.body.constData());
    const QJsonObject t = r.object();
    // The tests meet three values: 1 with a usable token, 2 when a guest's phone must be verified
    // first, and 3 when a user's account has no phone yet.
    QCOMPARE(t.value("loginStatus").toInt(), 1);
    QVERIFY(t.value("loginStatus").isDouble());
    // The client needs each of these to start the meeting, so an empty one must fail, and the key
    // is printed to tell which.
    for (const char* key : {"sdkId", "sdkToken", "ssoUrl", "idToken", "userId"})
        QVERIFY2(!t.value(QLatin1String(key)).toString().isEmpty(), key);
    QCOMPARE(t.value("userId").toString(), QStringLiteral("u1001"));
    QCOMPARE(t.value("telephone").toString(), QStringLiteral("13800000001"));
    // The financial institution's user carries the service's placeholder name.
    const PlatformProcess::Session chen = sim.signIn("JR0001", "chenjing", "Demo@1234", 3);
    QCOMPARE(sim.postJson(mtg + "user/token?tenant_info=" + chen.tenantInfo,
                          QByteArray(R"({"accountType":"1"})"), chen.gatewayToken)
                 .object()
                 .value("personName")
                 .toString(),
             QStringLiteral("澄屿"));
    // An account type other than 1 (a user) or 2 (a guest) is refused.
    QVERIFY(!sim.postJson(q("user/token?"), QByteArray(R"({"accountType":"7"})"), session.gatewayToken)
                 .success());
}

// Follows an account through its states: without a phone it gets status 3 and no idToken; a wrong
// code changes nothing; the right code brings a token and stores the phone. Each step depends on
// the one before it.
void TestSimMeetings::userTokenForAccountWithoutPhone()
{
    const PlatformProcess::Session wang = sim.signIn("600001", "wangfang");
    const QString path = mtg + "user/token?tenant_info=" + wang.tenantInfo;
    PlatformProcess::Reply r = sim.postJson(path, QByteArray(R"({"accountType":"1"})"), wang.gatewayToken);
    QCOMPARE(r.object().value("loginStatus").toInt(), 3);
    QVERIFY(r.object().value("idToken").toString().isEmpty());

    // The phone-number screen: a code sent to the new number, then the token with it.
    const QString service = sim.serviceToken();
    // The plus sign is written as %2B, because a bare "+" in a query can be read as a space and
    // the country code would not match.
    QVERIFY(sim.get(mtg + "user/getVerifyCode?access_token=" + service +
                    "&telephone=13600000003&mobileCountryCode=%2B86")
                .success());
    const QString code = sim.lastSmsCode("13600000003", "+86");
    QCOMPARE(code.size(), 6);
    // Picks a code that is wrong for certain: "000000" unless that happens to be the real one,
    // then "111111".
    const QString wrong = code == "000000" ? "111111" : "000000";
    r = sim.postJson(path,
                     QJsonObject{{"accountType", "1"},
                                 {"telephone", "13600000003"},
                                 {"mobileCountryCode", "+86"},
                                 {"verifyCode", wrong}},
                     wang.gatewayToken);
    QCOMPARE(r.errorMsg(), QStringLiteral("验证码错误或已过期"));
    // The same code must still work after one failed attempt, so a typing error does not force the
    // user to ask for a new one.
    r = sim.postJson(path,
                     QJsonObject{{"accountType", "1"},
                                 {"telephone", "13600000003"},
                                 {"mobileCountryCode", "+86"},
                                 {"verifyCode", code}},
                     wang.gatewayToken);
    QVERIFY2(r.success(), r.body.constData());
    QCOMPARE(r.object().value("loginStatus").toInt(), 1);
    QCOMPARE(r.object().value("telephone").toString(), QStringLiteral("13600000003"));
    // The account keeps the number.
    QCOMPARE(sim.signIn("600001", "wangfang").login.value("userMobile").toString(),
             QStringLiteral("13600000003"));
    QVERIFY(
        !sim.get(mtg + "user/getVerifyCode?access_token=" + service + "&telephone=12&mobileCountryCode=%2B86")
             .success());
}

void TestSimMeetings::guestToken()
{
    const QString service = sim.serviceToken();
    const QString path = mtg + "user/token?access_token=" + service;
    // Sends a guest's request. There is no user token; the service token in the path stands for
    // the client. Members in extra are added last and replace those with the same name.
    auto guest = [&](const QString& meetingCode, const QJsonObject& extra = {}) {
        QJsonObject body{{"accountType", "2"},
                         {"serialNo", "SN-TEST-1"},
                         {"meetingCode", meetingCode},
                         {"nickName", "访客甲"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        return sim.postJson(path, body);
    };
    // A meeting that has not ended yet whatever the time of day (the day after tomorrow).
    PlatformProcess::Reply r = guest("800100400");
    QVERIFY2(r.success(), r.body.constData());
    QCOMPARE(r.object().value("loginStatus").toInt(), 1);
    QCOMPARE(r.object().value("meetingName").toString(), QStringLiteral("投资者关系培训"));
    QCOMPARE(r.object().value("personName").toString(), QStringLiteral("访客甲"));
    QVERIFY(!r.object().value("idToken").toString().isEmpty());
    QCOMPARE(r.object().value("joinUrl").toString(), sim.baseUrl() + "j/800100400");
    // Yesterday's meeting has ended: no token for it.
    r = guest("800100100");
    // The error code is a string in the reply, though it looks like a number.
    QCOMPARE(r.errorCode(), QStringLiteral("3001"));
    QCOMPARE(r.errorMsg(), QStringLiteral("会议已结束"));

    // The activity meeting wants the guest's phone verified first.
    r = guest("800200100", {{"telephone", "13700000001"}, {"mobileCountryCode", "+86"}});
    QCOMPARE(r.object().value("loginStatus").toInt(), 2);
    QVERIFY(sim.get(mtg + "user/getVerifyCode?access_token=" + service +
                    "&telephone=13700000001&mobileCountryCode=%2B86")
                .success());
    r = guest("800200100", {{"telephone", "13700000001"},
                            {"mobileCountryCode", "+86"},
                            {"verifyCode", sim.lastSmsCode("13700000001")}});
    QCOMPARE(r.object().value("loginStatus").toInt(), 1);

    QCOMPARE(guest("123123123").errorMsg(), QStringLiteral("会议不存在"));
    // The meeting exists but is open to members of its company only, so a guest gets a different
    // message from the one for an unknown code.
    QCOMPARE(guest("800300100").errorMsg(), QStringLiteral("该会议仅限企业内部成员参加"));
    QCOMPARE(guest("").errorMsg(), QStringLiteral("缺少参数：meetingCode"));
    // The body is written out here because the lambda always fills in a nickName.
    QCOMPARE(sim.postJson(path, QJsonObject{{"accountType", "2"}, {"meetingCode", "800100200"}}).errorMsg(),
             QStringLiteral("缺少参数：nickName"));
    // A guest token needs the client's service token, not nothing.
    QVERIFY(!sim.postJson(mtg + "user/token?access_token=nothing",
                          QJsonObject{{"accountType", "2"}, {"meetingCode", "800100200"}, {"nickName", "x"}})
                 .success());
}

void TestSimMeetings::modifyKeepsEveryInvitee()
{
    // 800100400 (lina's) invites 张伟 (a user) and 王芳 (by phone only). Changing the meeting
    // with its invitees sent back as the detail lists them, plus one more phone-only
    // invitee from Hong Kong, keeps all of them, twice over.
    const PlatformProcess::Session lina = sim.signIn("600001", "lina");
    const QString tenant = "tenant_info=" + lina.tenantInfo;
    // Fetches the detail anew on each call, so every comparison sees what the service has stored
    // and not an earlier copy.
    auto detail = [&] {
        return sim
            .postForm(mtg + "meeting/queryMeetingDetail?meetingCode=800100400&instanceId=1&" + tenant,
                      QByteArray(), lina.gatewayToken)
            .object()
            .value("meetingInfoList")
            .toArray()
            .first()
            .toObject();
    };
    QJsonArray sent;
    // Turns the guests as the detail lists them into the form that createMeeting takes: userId
    // fills both id and userId, guestName becomes personName and phoneNumber becomes telephone.
    // The phone-only invitee goes back with an empty userId.
    for (const QJsonValue& v : detail().value("guests").toArray()) {
        const QJsonObject g = v.toObject();
        sent.append(QJsonObject{{"id", g.value("userId")},
                                {"userId", g.value("userId")},
                                {"personName", g.value("guestName")},
                                {"telephone", g.value("phoneNumber")},
                                {"areaCode", g.value("areaCode")}});
    }
    QCOMPARE(sent.size(), 2);
    sent.append(QJsonObject{
        {"id", ""}, {"userId", ""}, {"personName", "何敏"}, {"telephone", "61234567"}, {"areaCode", "+852"}});
    // The second round sends the same three invitees to a meeting that already has them. It would
    // show an invitee added twice or a phone-only one lost when the list is stored again.
    for (int round = 0; round < 2; ++round) {
        const QJsonObject before = detail();
        QJsonObject change =
            newMeeting(before.value("subject").toString(), QDateTime::currentDateTime().addDays(2), 60);
        change["id"] = before.value("meetingId");
        // The list sent is the complete one: the meeting must end up with exactly these guests.
        change["guest"] = sent;
        const PlatformProcess::Reply r =
            sim.postJson(mtg + "meeting/createMeeting?" + tenant, change, lina.gatewayToken);
        QVERIFY2(r.success(), r.body.constData());
        const QJsonArray guests = detail().value("guests").toArray();
        QStringList seen;
        for (const QJsonValue& v : guests) {
            const QJsonObject g = v.toObject();
            // Joins each guest into one string of name, area code with phone, and user id, so one
            // comparison covers them all, including their order. Nothing after the last "|" means
            // that the guest has no user id.
            seen << g.value("guestName").toString() + "|" + g.value("areaCode").toString() + " " +
                        g.value("phoneNumber").toString() + "|" + g.value("userId").toString();
        }
        QCOMPARE(seen,
                 (QStringList{"张伟|+86 13800000001|u1001", "王芳|+86 13600000003|", "何敏|+852 61234567|"}));
    }
}

void TestSimMeetings::sdkDataAndSingleSignOn()
{
    const QString service = sim.serviceToken();
    const PlatformProcess::Reply init = sim.get(mtg + "user/sdkInit?access_token=" + service);
    QVERIFY(init.success());
    const QString sdkId = init.object().value("sdkId").toString();
    const QString sdkToken = init.object().value("sdkToken").toString();
    const QString ssoUrl = init.object().value("ssoUrl").toString();
    QVERIFY(!sdkId.isEmpty() && !sdkToken.isEmpty());
    // The address ends in "idToken=", so a client completes it by appending the token.
    QCOMPARE(ssoUrl, sim.baseUrl() + "provider/sso/login?idToken=");
    QCOMPARE(sim.get(mtg + "user/sdkInit?access_token=wrong").errorMsg(),
             QStringLiteral("服务令牌无效或已过期"));

    const QString idToken =
        sim.postJson(q("user/token?"), QByteArray(R"({"accountType":"1"})"), session.gatewayToken)
            .object()
            .value("idToken")
            .toString();
    // Both values are percent-encoded because the address has a "?" and an "=" of its own, which
    // must not mix with those of this query.
    auto check = [&](const QString& address, const QString& token) {
        return sim.get("provider/sso/check?ssoUrl=" + QString::fromLatin1(QUrl::toPercentEncoding(address)) +
                       "&idToken=" + QString::fromLatin1(QUrl::toPercentEncoding(token)));
    };
    PlatformProcess::Reply r = check(ssoUrl, idToken);
    QVERIFY2(r.success(), r.body.constData());
    QCOMPARE(r.object().value("userId").toString(), QStringLiteral("u1001"));
    QCOMPARE(r.object().value("accountType").toString(), QStringLiteral("1"));
    // The sign-in address itself answers the same check.
    QVERIFY(sim.get(ssoUrl.mid(sim.baseUrl().size()) + idToken).success());
    QCOMPARE(check("http://127.0.0.1:1/other?idToken=", idToken).errorMsg(),
             QStringLiteral("单点登录地址不正确"));
    QCOMPARE(check(ssoUrl, "forged").errorMsg(), QStringLiteral("idToken无效或已过期"));
    // Expires the id tokens by kind, where the user token was expired by its value. This follows
    // the successful checks because idToken is of no use afterwards.
    QVERIFY(sim.control("expireToken?kind=id"));
    QVERIFY(!check(ssoUrl, idToken).success());

    QVERIFY(sim.get("provider/sdk/check?sdkId=" + sdkId + "&sdkToken=" + sdkToken).success());
    QVERIFY(!sim.get("provider/sdk/check?sdkId=" + sdkId + "&sdkToken=x").success());
    // The meeting software's own view of a meeting: it is opened by the SDK id and token instead
    // of a user's or service token, and a wrong SDK token is refused below.
    const PlatformProcess::Reply m =
        sim.get("provider/meeting?sdkId=" + sdkId + "&sdkToken=" + sdkToken + "&meetingCode=800100300");
    QVERIFY(m.success());
    QVERIFY(m.object().value("waitingRoom").toBool());
    // The meeting-information box names the meeting's host, whoever asks.
    QCOMPARE(m.object().value("hostName").toString(), QStringLiteral("张伟"));
    QVERIFY(!sim.get("provider/meeting?sdkId=" + sdkId + "&sdkToken=x&meetingCode=800100300").success());
    // The SDK data stays the same across a reset, since running clients hold it.
    QVERIFY(sim.control("reset"));
    // A new service token is fetched for this call, so the check does not depend on the earlier
    // one outlasting the reset.
    QCOMPARE(sim.get(mtg + "user/sdkInit?access_token=" + sim.serviceToken())
                 .object()
                 .value("sdkToken")
                 .toString(),
             sdkToken);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSimMeetings)
#include "tst_simmeetings.moc"
