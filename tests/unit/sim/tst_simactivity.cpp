// Admission checks of activity meetings in the platform simulator: the approval codes,
// the phone pages that complete each step, and the activity information.
#include "platformprocess.h"
#include "qrfit.h"

#include <QJsonArray>
#include <QtTest>

namespace {
const QString approve = QStringLiteral("video-meeting/tencent-meeting/activity/checkActivityApprove");
const QString agm = QStringLiteral("1700000000000000201");      // registration + commitment
const QString expired = QStringLiteral("1700000000000000202");  // no longer valid
const QString briefing = QStringLiteral("1700000000000000203"); // registration only
// An ordinary meeting, for which the approval check lets a phone through that the activity meeting
// turns away.
const QString plain = QStringLiteral("1700000000000000102");
} // namespace

// The tests ask the approval check for a person's code, move that person one step on, by opening
// the phone page or through the control endpoint, and ask again. One simulator serves them all,
// but init() resets it before each test function and data row, so no test may count on steps taken
// in another.
class TestSimActivity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstAnswer_data();
    void firstAnswer();
    void pagesCompleteTheSteps_data();
    void pagesCompleteTheSteps();
    void controlCompletesAStep();
    void refusedWithoutServiceToken();
    void activityInformation();
    void managementPage();

private:
    PlatformProcess::Reply check(const QString& meetingId, const QString& phone,
                                 const QString& countryCode = "+86");
    // Cuts the base address off an absolute address from a reply, since get() takes a relative
    // path. The address must begin with baseUrl(), otherwise the wrong part is cut away.
    QString path(const QString& url) const { return url.mid(sim.baseUrl().size()); }

    PlatformProcess sim;
    QString token;
};

void TestSimActivity::initTestCase()
{
    QVERIFY2(sim.start(), qPrintable(sim.output()));
}

void TestSimActivity::init()
{
    // The reset comes before the token request, so check() never sends a token from before the
    // reset.
    QVERIFY(sim.control(QStringLiteral("reset")));
    token = sim.serviceToken();
}

PlatformProcess::Reply TestSimActivity::check(const QString& meetingId, const QString& phone,
                                              const QString& countryCode)
{
    return sim.postJson(
        approve,
        QJsonObject{{"meetingId", meetingId}, {"telephone", phone}, {"mobileCountryCode", countryCode}},
        token);
}

// The last column is the expected errorCode, and an empty one means the person is admitted. The
// rows show 001 and 005 while registration is open, 010 for a phone that is not on the list, and
// 111 for an expired or unknown meeting.
void TestSimActivity::firstAnswer_data()
{
    QTest::addColumn<QString>("meetingId");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("countryCode");
    QTest::addColumn<QString>("code");
    QTest::newRow("not registered") << agm << "13800000001"
                                    << "+86"
                                    << "001";
    QTest::newRow("registration pending") << agm << "13800000002"
                                          << "+86"
                                          << "005";
    QTest::newRow("guest on the list") << agm << "13700000001"
                                       << "+86"
                                       << "001";
    QTest::newRow("all done") << agm << "91234567"
                              << "+852"
                              << "";
    // A person is found by number and country code together: the row above is admitted with +852,
    // and the same digits with +86 are a stranger.
    QTest::newRow("same number, other country") << agm << "91234567"
                                                << "+86"
                                                << "010";
    QTest::newRow("not on the list") << agm << "13999999999"
                                     << "+86"
                                     << "010";
    QTest::newRow("no phone") << agm << ""
                              << "+86"
                              << "010";
    QTest::newRow("expired activity") << expired << "13800000001"
                                      << "+86"
                                      << "111";
    QTest::newRow("unknown meeting") << "1799999999999999999"
                                     << "13800000001"
                                     << "+86"
                                     << "111";
    // This phone gets 005 at the meeting that also wants a commitment; here its registration is
    // enough.
    QTest::newRow("registered, commitment not needed") << briefing << "13800000002"
                                                       << "+86"
                                                       << "";
    QTest::newRow("not an activity meeting") << plain << "13999999999"
                                             << "+86"
                                             << "";
}

void TestSimActivity::firstAnswer()
{
    QFETCH(QString, meetingId);
    QFETCH(QString, phone);
    QFETCH(QString, countryCode);
    QFETCH(QString, code);
    const PlatformProcess::Reply r = check(meetingId, phone, countryCode);
    // A refusal is still HTTP 200, so the verdict has to be read from the JSON fields.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.success(), code.isEmpty());
    QCOMPARE(r.errorCode(), code);
    if (code == "001" || code == "005") {
        const QJsonObject pages = r.object();
        for (const char* key : {"activityShortUrl", "signatureUrl", "signatureId"})
            QVERIFY2(!pages.value(QLatin1String(key)).toString().isEmpty(), key);
        // The addresses are drawn as version-5 level-High QR codes.
        for (const char* key : {"activityShortUrl", "signatureUrl"}) {
            // A version 5 code at level High has 46 data codewords, or 368 bits. Byte mode spends
            // 12 of them on mode and length, and the 356 left hold 44 whole bytes. A longer base
            // address, such as a port with more digits, uses up the same room.
            const QString url = pages.value(QLatin1String(key)).toString();
            QVERIFY2(url.toUtf8().size() <= 44 && fitsClientQrCode(url), qPrintable(url));
        }
    }
    if (!code.isEmpty())
        QVERIFY(!r.errorMsg().isEmpty());
}

// Each row gives the answer before registration and the one after it. The first person goes from
// 001 to 006 and is then admitted; the second goes from 005 to 030 and is then admitted.
void TestSimActivity::pagesCompleteTheSteps_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("registrationCode");
    QTest::addColumn<QString>("commitmentCode");
    QTest::newRow("zhangwei") << "13800000001"
                              << "001"
                              << "006";
    QTest::newRow("lina") << "13800000002"
                          << "005"
                          << "030";
}

void TestSimActivity::pagesCompleteTheSteps()
{
    QFETCH(QString, phone);
    QFETCH(QString, registrationCode);
    QFETCH(QString, commitmentCode);
    PlatformProcess::Reply r = check(agm, phone);
    QCOMPARE(r.errorCode(), registrationCode);
    const QString registration = r.object().value("activityShortUrl").toString();
    const QString commitment = r.object().value("signatureUrl").toString();
    // Asking again changes nothing until the phone opens the page.
    QCOMPARE(check(agm, phone).errorCode(), registrationCode);

    // The GET itself completes the registration; there is no form to send afterwards.
    const PlatformProcess::Reply page = sim.get(path(registration));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("报名成功"));
    r = check(agm, phone);
    QCOMPARE(r.errorCode(), commitmentCode);
    // The commitment address must not change between two answers, because a QR code drawn from the
    // first one may still be on the screen.
    QCOMPARE(r.object().value("signatureUrl").toString(), commitment);

    QVERIFY(sim.get(path(commitment)).body.contains("承诺函已签署"));
    r = check(agm, phone);
    QVERIFY2(r.success(), r.body.constData());
    QCOMPARE(r.errorCode(), QString());
    // Another attendee's steps are untouched.
    QCOMPARE(check(agm, "13700000001").errorCode(), QStringLiteral("001"));
    QCOMPARE(sim.get("a/zzzzzz").status, 404);
}

void TestSimActivity::controlCompletesAStep()
{
    // This call names the meeting by its code and gives the country; the later ones use the
    // meeting id and leave the country out, and both forms reach the same attendee. The plus is
    // written %2B so that it does not arrive as a space.
    QVERIFY(sim.control(
        "activityStep?meetingCode=800200100&telephone=13700000001&mobileCountryCode=%2B86&step=register"));
    // This guest starts at 001, as firstAnswer() shows, so 006 proves that the registration was
    // recorded.
    QCOMPARE(check(agm, "13700000001").errorCode(), QStringLiteral("006"));
    QVERIFY(sim.control("activityStep?meetingId=" + agm + "&telephone=13700000001&step=sign"));
    QVERIFY(check(agm, "13700000001").success());
    QVERIFY(!sim.control("activityStep?meetingId=" + agm + "&telephone=13999999999&step=sign"));
    // The same phone was accepted a moment ago, so this refusal is due to the unknown step name.
    QVERIFY(!sim.control("activityStep?meetingId=" + agm + "&telephone=13700000001&step=dance"));
}

void TestSimActivity::refusedWithoutServiceToken()
{
    const PlatformProcess::Reply r = sim.postJson(
        approve, QJsonObject{{"meetingId", agm}, {"telephone", "13800000001"}, {"mobileCountryCode", "+86"}},
        "forged");
    QCOMPARE(r.success(), false);
    QCOMPARE(r.errorCode(), QStringLiteral("401"));
    // The remaining requests carry the valid token, so their errors concern the content: first
    // JSON that is cut off, then an object without meetingId.
    QCOMPARE(sim.postJson(approve, QByteArray("{\"meetingId\":"), token).errorMsg(),
             QStringLiteral("请求内容不是有效的JSON对象"));
    QCOMPARE(sim.postJson(approve, QJsonObject{{"telephone", "13800000001"}}, token).errorMsg(),
             QStringLiteral("缺少参数：meetingId"));
}

void TestSimActivity::activityInformation()
{
    const QString p = QStringLiteral("video-meeting/interact/activityManageApi/getActivityInfoByMeetingIds");
    PlatformProcess::Reply r = sim.postForm(p, "meetingIds=" + agm.toUtf8(), token);
    QVERIFY(r.success());
    const QJsonArray list = r.result().toArray();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toObject().value("id").toString(), QStringLiteral("act2001"));
    QCOMPARE(list.first().toObject().value("meetingId").toString(), agm);
    // A meeting that is no activity is a successful answer with an empty list, not an error.
    r = sim.postForm(p, "meetingIds=" + plain.toUtf8(), token);
    QVERIFY(r.success());
    QCOMPARE(r.result().toArray().size(), 0);
    QVERIFY(!sim.postForm(p, "meetingIds=" + agm.toUtf8(), "forged").success());
    // A parameter that is present but has no value is reported as missing.
    QCOMPARE(sim.postForm(p, "meetingIds=", token).errorMsg(), QStringLiteral("缺少参数：meetingIds"));
}

void TestSimActivity::managementPage()
{
    const PlatformProcess::Session s = sim.signIn("600001", "zhangwei");
    // Ends in "access_token=" so that each request below can append its own token. The page takes
    // the gateway token of a signed-in user, not the service token the other tests use.
    const QString p =
        "ui/interact/backHome/activityManagementDetail/activityBasicInfor?activityId=act2001"
        "&businessType=01&fileViewPath=&enterpriseAccessToken=x&enterpriseApiUrl=y&access_token=";
    PlatformProcess::Reply r =
        sim.get(p + s.gatewayToken + "&tenant_info=" + s.tenantInfo + "&spm=00.01.0035.0001");
    QCOMPARE(r.status, 200);
    QVERIFY(r.body.contains("年度股东大会"));
    r = sim.get(p + "forged");
    // Here the refusal is the HTTP status itself, while the approval check reports its 401 in
    // errorCode.
    QCOMPARE(r.status, 401);
}

QTEST_GUILESS_MAIN(TestSimActivity)
#include "tst_simactivity.moc"
