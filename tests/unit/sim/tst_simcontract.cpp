// The client's request classes against the real platform simulator: a whole round of
// sign-in, list, create, invite and delete, plus the admission checks and the SDK data,
// each through the class the screens use and checked by what it hands them.
#include "meetingbodies.h"
#include "platformprocess.h"

#include <activityapprovehttp.h>
#include <basevalues.h>
#include <logincomverifyhttp.h>
#include <loginhttp.h>
#include <loginwxbindinghttp.h>
#include <loginwxurlhttp.h>
#include <servicetokenhttp.h>
#include <tmmtgcreatehttp.h>
#include <tmmtgdeletehttp.h>
#include <tmmtginvitehttp.h>
#include <tmmtgmaxpeoplehttp.h>
#include <tmmtgquerydhttp.h>
#include <tmmtgqueryhttp.h>
#include <tmmtgsummaryhttp.h>
#include <tmsdkinfohttp.h>
#include <tmtokenhttp.h>
#include <zqversionhttp.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Waits for the one result of a request and returns it.
template <typename Request, typename Signal>
QString resultOf(Request& request, Signal signal, std::function<void()> send)
{
    // The spy has to be connected before send(). wait() runs the event loop and counts signals
    // that arrive during it, so this suits requests that answer later, not from within send().
    QSignalSpy spy(&request, signal);
    send();
    if (!spy.wait(10000))
        return QStringLiteral("<no result>");
    return spy.takeFirst().at(0).toString();
}

QStringList codesIn(const QString& listJson)
{
    // A refusal message is not JSON and parses to an empty array, so it yields no codes.
    return MeetingBodies::meetingCodes(QJsonDocument::fromJson(listJson.toUtf8()).array());
}
} // namespace

// The request classes take their addresses and tokens from the global baseValues and store their
// results there, so the tests check both the signal and those fields. The simulator is not reset
// between tests: completed steps, expired tokens and offered versions stay as one test leaves them
// for the next.
class TestSimContract : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInListCreateInviteDelete();
    void admissionChecks();
    void wechatSignIn();
    void versionOffer();

private:
    void signIn();
    PlatformProcess sim;
};

void TestSimContract::initTestCase()
{
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    // Created after the start because the addresses contain the port, and filled before the first
    // request because the request classes read it.
    baseValues = new BaseValues;
    baseValues->serviceUrl = sim.baseUrl();
    baseValues->serviceVmUrl = QStringLiteral("video-meeting/");
    baseValues->cloudUrl = sim.baseUrl() + "capital-cloud-api/";
    baseValues->idmUrl = sim.baseUrl() + "capital-idm/";
    baseValues->clientId = QStringLiteral("5a1f3c9e7b2d4086");
    baseValues->clientSecret = QStringLiteral("9cb52d47f672c4406b8c027e70ac40c6");
    baseValues->versionNo = QStringLiteral("1.0.0");
    baseValues->serialNo = QStringLiteral("SN-CONTRACT");

    ServiceTokenHttp token;
    // The signal carries just the error text, empty on success; the token itself arrives in
    // baseValues.
    QCOMPARE(
        resultOf(token, &ServiceTokenHttp::sendServiceTokenResultSignal, [&] { token.sendServiceToken(); }),
        QString());
    QVERIFY(!baseValues->serviceAccessToken.isEmpty());
    QCOMPARE(baseValues->serviceExpiresIn, 7200);
}

void TestSimContract::cleanupTestCase()
{
    delete baseValues;
    baseValues = nullptr;
}

void TestSimContract::signIn()
{
    LoginComVerifyHttp verify;
    // This request reports success as "1", unlike the two below, where success is an empty string.
    QCOMPARE(resultOf(verify, &LoginComVerifyHttp::sendComVerifyResultSignal,
                      [&] { verify.sendComVerify("600001"); }),
             QStringLiteral("1"));
    LoginHttp login;
    QCOMPARE(resultOf(login, &LoginHttp::sendLoginResultSignal,
                      [&] { login.sendAccountLogin("600001", "zhangwei", "Demo@1234", 1); }),
             QString());
    QVERIFY(!baseValues->gatewayAccessToken.isEmpty());
    QCOMPARE(baseValues->gatewayTenantInfo, QStringLiteral("tn600001"));
    QCOMPARE(baseValues->phone, QStringLiteral("13800000001"));
    QCOMPARE(baseValues->mobileCountryCode, QStringLiteral("+86"));
    QCOMPARE(baseValues->personName, QStringLiteral("张伟"));
    QCOMPARE(baseValues->enterpriseApiUrl, sim.baseUrl() + "enterprise/");
    QCOMPARE(baseValues->wxOpenId, QStringLiteral("wxo-zhangwei"));

    TmTokenHttp tm;
    // Must follow the login, which has just stored the tenant, phone and country code passed here.
    QCOMPARE(resultOf(tm, &TmTokenHttp::sendTmTokenResultSignal,
                      [&] {
                          tm.sendUserToken(baseValues->gatewayTenantInfo, baseValues->phone,
                                           baseValues->mobileCountryCode, "");
                      }),
             QString());
    QCOMPARE(baseValues->loginStatus, QStringLiteral("1"));
    QVERIFY(!baseValues->sdkId.isEmpty());
    QVERIFY(!baseValues->sdkToken.isEmpty());
    QVERIFY(!baseValues->idToken.isEmpty());
    QCOMPARE(baseValues->tmUserId, QStringLiteral("u1001"));
    QCOMPARE(baseValues->tmPersonName, QStringLiteral("张伟"));
    // What the SDK stand-in checks at sign-in: the address plus the id token.
    const PlatformProcess::Reply sso =
        sim.get((baseValues->ssoUrl + baseValues->idToken).mid(sim.baseUrl().size()));
    QVERIFY2(sso.success(), sso.body.constData());
}

void TestSimContract::signInListCreateInviteDelete()
{
    signIn();
    const QString tenant = baseValues->gatewayTenantInfo;

    TmMtgQueryHttp query;
    // Asks the service afresh on each call, so the same lambda shows the list before and after a
    // change. A refusal comes through the same signal as plain text.
    auto list = [&] {
        return resultOf(query, &TmMtgQueryHttp::sendTmMtgQueryResultSignal, [&] { query.send(tenant); });
    };
    const QString before = list();
    QVERIFY2(codesIn(before).contains("800100200"), qPrintable(before));

    TmMtgMaxPeopleHttp capacity;
    QCOMPARE(resultOf(capacity, &TmMtgMaxPeopleHttp::sendTmMtgMaxPeopleResultSignal,
                      [&] { capacity.send(tenant); }),
             QStringLiteral("result:300"));

    // The body the scheduling dialog builds for a new meeting.
    const QDateTime start = QDateTime(QDate::currentDate().addDays(1), QTime(9, 0));
    // Tomorrow at nine for 30 minutes: the start lies ahead whatever the time of day, and the
    // invitation must later read 09:00-09:30.
    QJsonObject body = MeetingBodies::newMeeting(QStringLiteral("契约测试会议"), start, 30);
    body["needPassword"] = true;
    body["password"] = "1357";
    // Sent under this name, but read back from the detail as settings.autoInWaitingRoom.
    body["enableWaitingRoom"] = true;
    TmMtgCreateHttp create;
    const QString created = resultOf(create, &TmMtgCreateHttp::sendTmMtgCreateResultSignal, [&] {
        create.send(tenant, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    });
    QVERIFY2(created.startsWith("result:"), qPrintable(created));
    // "result:" is seven characters long, and the meeting's JSON follows it.
    const QJsonObject meeting = QJsonDocument::fromJson(created.mid(7).toUtf8()).object();
    const QString code = meeting.value("meetingCode").toString();
    // Both are kept because the requests differ: detail and invitation take the code, closing
    // takes the id.
    const QString id = meeting.value("meetingId").toString();
    QVERIFY(!code.isEmpty() && !id.isEmpty());
    QVERIFY(codesIn(list()).contains(code));

    TmMtgQueryDHttp detail;
    const QString d =
        resultOf(detail, &TmMtgQueryDHttp::sendTmMtgQueryDResultSignal, [&] { detail.send(tenant, code); });
    // The detail is a bare JSON array without a prefix, and the meeting is its first element.
    const QJsonObject first = QJsonDocument::fromJson(d.toUtf8()).array().first().toObject();
    QCOMPARE(first.value("password").toString(), QStringLiteral("1357"));
    QVERIFY(first.value("settings").toObject().value("autoInWaitingRoom").toBool());

    TmMtgInviteHttp invite;
    const QString info =
        resultOf(invite, &TmMtgInviteHttp::sendTmMtgInviteResultSignal, [&] { invite.send(tenant, code); });
    QVERIFY2(info.startsWith("info:"), qPrintable(info));
    // Skips the five characters of "info:".
    const QJsonObject i = QJsonDocument::fromJson(info.mid(5).toUtf8()).object();
    QCOMPARE(i.value("rootNum").toString(), code);
    QCOMPARE(i.value("meetingName").toString(), QStringLiteral("契约测试会议"));
    QCOMPARE(i.value("meetingTime").toString(), start.toString("yyyy-MM-dd") + " 09:00-09:30");
    QCOMPARE(i.value("password").toString(), QStringLiteral("1357"));

    // The home screen closes a meeting by its id.
    TmMtgDeleteHttp remove;
    QCOMPARE(
        resultOf(remove, &TmMtgDeleteHttp::sendTmMtgDeleteResultSignal, [&] { remove.send(tenant, id); }),
        QString());
    QVERIFY(!codesIn(list()).contains(code));
    // Closing it again is the service's refusal, told as its message.
    QCOMPARE(
        resultOf(remove, &TmMtgDeleteHttp::sendTmMtgDeleteResultSignal, [&] { remove.send(tenant, id); }),
        QStringLiteral("会议不存在"));

    // An expired gateway token: the list is refused with the service's message.
    QVERIFY(sim.control("expireToken?token=" + baseValues->gatewayAccessToken));
    // Last in the test, because the requests above need the token that has just been expired.
    QCOMPARE(list(), QStringLiteral("令牌无效或已过期，请重新登录"));
}

void TestSimContract::admissionChecks()
{
    // Signs in again, since a test that ran earlier may have left an expired gateway token.
    signIn();
    TmMtgSummaryHttp summary;
    QCOMPARE(resultOf(summary, &TmMtgSummaryHttp::sendTmMtgSummaryResultSignal,
                      [&] { summary.send("800200100"); }),
             QString());
    QCOMPARE(baseValues->summaryMeetingType, QStringLiteral("活动系统"));
    QCOMPARE(baseValues->summaryMeetingId, QStringLiteral("1700000000000000201"));
    QCOMPARE(baseValues->summaryJoinUrl, sim.baseUrl() + "j/800200100");

    ActivityApproveHttp approve;
    // Combines the meeting id stored by the summary request with the phone stored by the login, so
    // both must have run.
    auto check = [&] {
        return resultOf(approve, &ActivityApproveHttp::sendCheckActivityApproveResultSignal, [&] {
            approve.send(baseValues->summaryMeetingId, baseValues->phone, baseValues->mobileCountryCode);
        });
    };
    // The answers go from 001 to 006 to admitted, and the GET between two checks plays the phone
    // that opens the page. The steps stay completed in the simulator, so this sequence works once
    // per run.
    QCOMPARE(check(), QStringLiteral("001"));
    QVERIFY(baseValues->activityShortUrl.startsWith(sim.baseUrl() + "a/"));
    QVERIFY(sim.get(baseValues->activityShortUrl.mid(sim.baseUrl().size())).status == 200);
    QCOMPARE(check(), QStringLiteral("006"));
    QVERIFY(sim.get(baseValues->signatureUrl.mid(sim.baseUrl().size())).status == 200);
    QCOMPARE(check(), QString());
    // Being admitted must also clear the page address kept from the earlier answers.
    QVERIFY(baseValues->activityShortUrl.isEmpty());

    QCOMPARE(resultOf(summary, &TmMtgSummaryHttp::sendTmMtgSummaryResultSignal,
                      [&] { summary.send("999000999"); }),
             QStringLiteral("error:会议不存在"));
    // A failed lookup must not leave the previous meeting's id behind, or a later check would ask
    // about the wrong meeting.
    QVERIFY(baseValues->summaryMeetingId.isEmpty());

    TmSDKInfoHttp sdk;
    // The sign-in has already filled this field; without clearing it, the check below would pass
    // even if the request stored nothing.
    baseValues->sdkId.clear();
    QCOMPARE(resultOf(sdk, &TmSDKInfoHttp::sendTmSdkInfoResultSignal, [&] { sdk.send(); }), QString());
    QVERIFY(!baseValues->sdkId.isEmpty());
    QCOMPARE(baseValues->ssoUrl, sim.baseUrl() + "provider/sso/login?idToken=");

    // A guest of a meeting that has not ended, whatever the time of day.
    TmTokenHttp guest;
    QCOMPARE(resultOf(guest, &TmTokenHttp::sendTmTokenResultSignal,
                      [&] { guest.sendGuestToken(baseValues->serialNo, "800100400", "访客乙", "", "", ""); }),
             QString());
    QCOMPARE(baseValues->loginStatus, QStringLiteral("1"));
    QCOMPARE(baseValues->meetingName, QStringLiteral("投资者关系培训"));
}

void TestSimContract::wechatSignIn()
{
    LoginWxUrlHttp url;
    // Stores both the address and the uuid; the address is opened like a scan, and the uuid is
    // used for polling and signing in.
    QCOMPARE(resultOf(url, &LoginWxUrlHttp::sendLoginWxUrlResultSignal, [&] { url.sendWxLoginUrl(); }),
             QString());
    QVERIFY(baseValues->wxLoginUrl.startsWith(sim.baseUrl() + "q/"));
    LoginWxBindingHttp binding;
    auto status = [&] {
        return resultOf(binding, &LoginWxBindingHttp::sendLoginWxBindingResultSignal,
                        [&] { binding.sendBindingStatus(baseValues->wxLoginUuid); });
    };
    // "1" while the code waits and "3" once its page has been opened.
    QCOMPARE(status(), QStringLiteral("1"));
    QVERIFY(sim.get(baseValues->wxLoginUrl.mid(sim.baseUrl().size())).status == 200);
    QCOMPARE(status(), QStringLiteral("3"));
    // Removes a token left by an earlier test, so that the check below sees the one from this
    // login.
    baseValues->gatewayAccessToken.clear();
    LoginHttp login;
    QCOMPARE(resultOf(login, &LoginHttp::sendLoginResultSignal,
                      [&] { login.sendUuidLogin(baseValues->wxLoginUuid); }),
             QString());
    QVERIFY(!baseValues->gatewayAccessToken.isEmpty());
    QCOMPARE(baseValues->userName, QStringLiteral("zhangwei"));
}

void TestSimContract::versionOffer()
{
    ZQVersionHttp version;
    QCOMPARE(resultOf(version, &ZQVersionHttp::sendVersionResultSignal, [&] { version.sendVersionCheck(); }),
             QString());
    // Nothing has been offered yet, so the request succeeds and leaves the version empty.
    QCOMPARE(baseValues->newVersion, QString());
    QVERIFY(sim.control("offerVersion?version=1.2.0&content=" + QUrl::toPercentEncoding("更快的入会")));
    QCOMPARE(resultOf(version, &ZQVersionHttp::sendVersionResultSignal, [&] { version.sendVersionCheck(); }),
             QString());
    QCOMPARE(baseValues->newVersion, QStringLiteral("V1.2.0"));
    // The stored text is the version with a leading V, then the content, each closed by a newline.
    QCOMPARE(baseValues->updateContent, QStringLiteral("V1.2.0\n更快的入会\n"));
}

QTEST_GUILESS_MAIN(TestSimContract)
#include "tst_simcontract.moc"
