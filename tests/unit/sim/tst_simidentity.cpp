// The identity service, the cloud API and the OAuth token of the platform simulator.
#include "platformprocess.h"
#include "qrfit.h"

#include <QJsonArray>
#include <QtTest>

// Most tests post a form and compare the JSON reply, using the control endpoint for what a user, a
// phone or passing time would do. One simulator serves them all and is reset before each test
// function and data row, so each test creates the tokens, codes and tickets it needs.
class TestSimIdentity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void serviceToken_data();
    void serviceToken();
    void companyCheck_data();
    void companyCheck();
    void accountSignIn_data();
    void accountSignIn();
    void signInFields();
    void phoneSignIn();
    void smsCodeExpires();
    void smsNeedsServiceToken();
    void otherSignIns_data();
    void otherSignIns();
    void linkCredential_data();
    void linkCredential();
    void linkKeepsItsPerson();
    void wechatQrSignIn();
    void wechatQrExpires();
    void wechatUnboundIdentity();
    void versionCheck();
    void updatePackage_data();
    void updatePackage();

private:
    PlatformProcess sim;
};

void TestSimIdentity::initTestCase()
{
    QVERIFY2(sim.start(), qPrintable(sim.output()));
}

void TestSimIdentity::init()
{
    // QtTest also calls this between the rows of one data table. An uploaded update package
    // outlives the reset, which updatePackage() has to allow for.
    QVERIFY(sim.control(QStringLiteral("reset")));
}

void TestSimIdentity::serviceToken_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("success");
    // The accepted id and secret are used again in the "other grant" row, which shows that the
    // right pair alone does not earn a token.
    const QString good =
        QStringLiteral("client_id=5a1f3c9e7b2d4086&client_secret=9cb52d47f672c4406b8c027e70ac40c6");
    QTest::newRow("build defaults") << "grant_type=client_credentials&response_type=token&" + good << true;
    QTest::newRow("wrong secret")
        << "grant_type=client_credentials&client_id=5a1f3c9e7b2d4086&client_secret=00" << false;
    QTest::newRow("wrong id")
        << "grant_type=client_credentials&client_id=1&client_secret=9cb52d47f672c4406b8c027e70ac40c6"
        << false;
    QTest::newRow("no secret") << "grant_type=client_credentials&client_id=5a1f3c9e7b2d4086" << false;
    QTest::newRow("other grant") << "grant_type=password&" + good << false;
    QTest::newRow("nothing") << "" << false;
}

void TestSimIdentity::serviceToken()
{
    QFETCH(QString, query);
    QFETCH(bool, success);
    const PlatformProcess::Reply r = sim.postForm(QStringLiteral("oauth/token?") + query);
    // Refusals come with status 200 as well, so the success flag is what separates the rows.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.success(), success);
    if (success) {
        // The fields of this reply are at the top level, so they are read from json and not
        // through object().
        QVERIFY(r.json.value("access_token").toString().size() >= 32);
        QCOMPARE(r.json.value("expires_in").toInt(), 7200);
        // The token must work where the client uses it.
        const QString token = r.json.value("access_token").toString();
        QVERIFY(sim.get("video-meeting/tencent-meeting/user/sdkInit?access_token=" + token).success());
    } else {
        // On a refusal the key must be absent, not merely empty.
        QVERIFY(!r.json.contains("access_token"));
        QVERIFY(!r.errorMsg().isEmpty());
    }
}

void TestSimIdentity::companyCheck_data()
{
    // An empty ipoFlag goes with the refused rows, where the reply has no such field and reads as
    // an empty string.
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("ipoFlag");
    QTest::newRow("listed company") << "600001" << true << "1";
    QTest::newRow("regulator") << "JG0001" << true << "2";
    // The flag is not the login type: this company has flag 8 here but signs in with loginType 3
    // in accountSignIn_data(). The two rows above use the same number for both.
    QTest::newRow("financial institution") << "JR0001" << true << "8";
    QTest::newRow("unknown") << "999999" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("quote") << "600001'--" << false << "";
}

void TestSimIdentity::companyCheck()
{
    QFETCH(QString, code);
    QFETCH(bool, success);
    QFETCH(QString, ipoFlag);
    // The code is percent-encoded so that odd input arrives as data: 600001'-- goes out as
    // 600001%27--.
    const PlatformProcess::Reply r =
        sim.postForm(QStringLiteral("capital-cloud-api/application/portCloudApplication"),
                     "companyCode=" + QUrl::toPercentEncoding(code));
    QCOMPARE(r.success(), success);
    QCOMPARE(r.object().value("ipoFlag").toString(), ipoFlag);
    if (!success)
        QVERIFY(!r.errorMsg().isEmpty());
}

void TestSimIdentity::accountSignIn_data()
{
    // An empty errorMsg marks a row that must sign in; the others give the exact text of the
    // refusal.
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("loginType");
    QTest::addColumn<QString>("errorMsg");
    QTest::newRow("listed company") << "600001"
                                    << "zhangwei"
                                    << "Demo@1234" << 1 << "";
    QTest::newRow("regulator") << "JG0001"
                               << "zhaolei"
                               << "Demo@1234" << 2 << "";
    QTest::newRow("financial") << "JR0001"
                               << "chenjing"
                               << "Demo@1234" << 3 << "";
    QTest::newRow("wrong password") << "600001"
                                    << "zhangwei"
                                    << "Demo@12345" << 1 << "用户名或密码错误";
    // The account exists, but under another company, and the answer is the same text as for a
    // wrong password.
    QTest::newRow("other company's account") << "JG0001"
                                             << "zhangwei"
                                             << "Demo@1234" << 2 << "用户名或密码错误";
    // Differs from the first row in the login type alone, so the message can only concern the
    // edition.
    QTest::newRow("edition does not match") << "600001"
                                            << "zhangwei"
                                            << "Demo@1234" << 2 << "企业代码与所选版本不符";
    QTest::newRow("unknown company") << "000000"
                                     << "zhangwei"
                                     << "Demo@1234" << 1 << "企业代码不存在";
    // An empty password is reported as a missing parameter, not as a wrong one.
    QTest::newRow("no password") << "600001"
                                 << "zhangwei"
                                 << "" << 1 << "缺少参数：password";
}

void TestSimIdentity::accountSignIn()
{
    QFETCH(QString, company);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(int, loginType);
    QFETCH(QString, errorMsg);
    // Runs for the refused rows too, although their session comes back without an error text.
    const PlatformProcess::Session s = sim.signIn(company, account, password, loginType);
    if (errorMsg.isEmpty()) {
        QVERIFY(!s.gatewayToken.isEmpty());
        QVERIFY(!s.tenantInfo.isEmpty());
        QCOMPARE(s.login.value("companyCode").toString(), company);
        return;
    }
    // signIn() keeps no error message, so a refused sign-in is sent once more as a plain form to
    // read the text. The password is encoded here because it contains an @.
    const PlatformProcess::Reply r = sim.postForm(
        QStringLiteral("capital-idm/api/user/loginByType"),
        "type=2&appId=video_meeting&companyCode=" + company.toUtf8() + "&userName=" + account.toUtf8() +
            "&password=" + QUrl::toPercentEncoding(password) + "&loginType=" + QByteArray::number(loginType));
    QCOMPARE(r.success(), false);
    QCOMPARE(r.errorMsg(), errorMsg);
    // A refusal must not hand out any part of the account.
    QVERIFY(r.object().isEmpty());
}

void TestSimIdentity::signInFields()
{
    const QJsonObject l = sim.signIn("JR0001", "chenjing", "Demo@1234", 3).login;
    // Everything the sign-in handler reads, with the types it reads.
    for (const char* key :
         {"zqUserName", "nickName", "userName", "interfaceUrl", "enterpriseApiUrl", "userMobile", "mobile",
          "gateway_tenant_info", "gateway_access_token", "companyCode", "personName",
          "internationalTelephoneCode", "accessToken", "refreshToken"})
        QVERIFY2(l.value(QLatin1String(key)).isString(), key);
    QVERIFY(l.value("bindCompanyInfo").isObject());
    QCOMPARE(l.value("internationalTelephoneCode").toString(), QStringLiteral("+852"));
    QCOMPARE(l.value("userMobile").toString(), QStringLiteral("91234567"));
    QCOMPARE(l.value("personName").toString(), QStringLiteral("陈静"));
    QVERIFY(l.value("interfaceUrl").toString().endsWith("/api/"));
    QVERIFY(!l.contains("openId")); // no WeChat bound to this account
    // This account has a WeChat identity bound to it, so the three ids that belong to one must be
    // filled.
    const QJsonObject w = sim.signIn("600001", "zhangwei").login;
    QCOMPARE(w.value("openId").toString(), QStringLiteral("wxo-zhangwei"));
    QVERIFY(!w.value("uid").toString().isEmpty());
    QVERIFY(!w.value("unionId").toString().isEmpty());
    // An account without a phone must still be able to sign in; its number then reads as empty.
    QCOMPARE(sim.signIn("600001", "wangfang").login.value("userMobile").toString(), QString());
    // Two sign-ins get two different gateway tokens.
    QVERIFY(sim.signIn("600001", "zhangwei").gatewayToken != sim.signIn("600001", "zhangwei").gatewayToken);
}

void TestSimIdentity::phoneSignIn()
{
    const QString token = sim.serviceToken();
    // Asking for a code needs the service token, while the sign-in with that code below is sent
    // without one.
    const PlatformProcess::Reply sent =
        sim.postForm(QStringLiteral("capital-idm/api/user/getVerifyCode"),
                     "companyCode=600001&userName=13800000002&appId=video_meeting&sendSms=true", token);
    QVERIFY2(sent.success(), sent.body.constData());
    // The result is a bare boolean here, so object() would be empty for this reply.
    QVERIFY(sent.result().isBool());
    const QString code = sim.lastSmsCode("13800000002");
    QCOMPARE(code.size(), 6);
    QVERIFY(sim.output().contains(code)); // the log is the phone

    // type=1 signs in with a phone and a code, where signIn() uses type=2 with an account and a
    // password.
    auto login = [&](const QString& c) {
        return sim.postForm(QStringLiteral("capital-idm/api/user/loginByType"),
                            "type=1&appId=video_meeting&companyCode=600001&mobile=13800000002&verifyCode=" +
                                c.toUtf8() + "&loginType=1");
    };
    // Picks a code that is certain to differ, even if the real one happens to be 000000.
    const QString wrong = code == "000000" ? "111111" : "000000";
    QCOMPARE(login(wrong).errorMsg(), QStringLiteral("验证码错误或已过期"));
    // Comes after the wrong attempt on purpose: one mistyped code must not use up the real one.
    const PlatformProcess::Reply ok = login(code);
    QVERIFY2(ok.success(), ok.body.constData());
    QCOMPARE(ok.object().value("userName").toString(), QStringLiteral("lina"));
    // A code signs in once.
    QVERIFY(!login(code).success());

    // The number belongs to no account, so the refusal comes when the code is requested, before
    // any sign-in.
    const PlatformProcess::Reply unknown =
        sim.postForm(QStringLiteral("capital-idm/api/user/getVerifyCode"),
                     "companyCode=600001&userName=13999999999&appId=video_meeting&sendSms=true", token);
    QCOMPARE(unknown.success(), false);
    QVERIFY(!unknown.errorMsg().isEmpty());
}

void TestSimIdentity::smsCodeExpires()
{
    const QString token = sim.serviceToken();
    QVERIFY(sim.postForm(QStringLiteral("capital-idm/api/user/getVerifyCode"),
                         "companyCode=600001&userName=13800000001&appId=video_meeting&sendSms=true", token)
                .success());
    const QString code = sim.lastSmsCode("13800000001");
    // Moves the simulator's clock instead of waiting. The code must be dead 301 seconds after it
    // was sent; phoneSignIn() shows that it works without the jump.
    QVERIFY(sim.control("advanceClock?seconds=301"));
    const PlatformProcess::Reply r =
        sim.postForm(QStringLiteral("capital-idm/api/user/loginByType"),
                     "type=1&appId=video_meeting&companyCode=600001&mobile=13800000001"
                     "&verifyCode=" +
                         code.toUtf8() + "&loginType=1");
    QCOMPARE(r.success(), false);
}

void TestSimIdentity::smsNeedsServiceToken()
{
    // No token and an unknown token must give the same answer.
    for (const QString& token : {QString(), QStringLiteral("not-a-token")}) {
        const PlatformProcess::Reply r =
            sim.postForm(QStringLiteral("capital-idm/api/user/getVerifyCode"),
                         "companyCode=600001&userName=13800000001&appId=video_meeting", token);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.success(), false);
        QCOMPARE(r.errorMsg(), QStringLiteral("服务令牌无效或已过期"));
    }
    // An expired service token is refused as well.
    const QString token = sim.serviceToken();
    // The token has just been issued, so the refusal that follows is due to its expiry. The call
    // names a kind and not a single token.
    QVERIFY(sim.control("expireToken?kind=service"));
    QVERIFY(!sim.postForm(QStringLiteral("capital-idm/api/user/getVerifyCode"),
                          "companyCode=600001&userName=13800000001&appId=video_meeting", token)
                 .success());
}

void TestSimIdentity::otherSignIns_data()
{
    // The path is the last part of the address, the body may hold placeholders that otherSignIns()
    // fills in, and an empty account means the sign-in must be refused.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("account");
    // {openId}, {uid} and {unionId} are zhaolei's WeChat identity as a QR sign-in hands it out.
    QTest::newRow("stored WeChat identity")
        << "autoLoginByOpenIdForMobile"
        << QByteArray("openId={openId}&uid={uid}&unionid={unionId}&loginImei=pc&appId=video_meeting")
        << "zhaolei";
    // The open id and user id are genuine here, so the refusal rests on the union id alone.
    QTest::newRow("WeChat identity, wrong union id")
        << "autoLoginByOpenIdForMobile" << QByteArray("openId={openId}&uid={uid}&unionid=x&loginImei=pc")
        << "";
    QTest::newRow("open id alone") << "autoLoginByOpenIdForMobile"
                                   << QByteArray("openId={openId}&loginImei=pc") << "";
    QTest::newRow("open id and user id, no union id")
        << "autoLoginByOpenIdForMobile" << QByteArray("openId={openId}&uid={uid}&unionid=&loginImei=pc")
        << "";
    // A union id that looks plausible but is put together from the user id must not be accepted.
    QTest::newRow("union id guessed from the user id")
        << "autoLoginByOpenIdForMobile"
        << QByteArray("openId={openId}&uid={uid}&unionid=wxn-u2001&loginImei=pc") << "";
    QTest::newRow("unknown WeChat identity")
        << "autoLoginByOpenIdForMobile" << QByteArray("openId=nobody") << "";
    QTest::newRow("uuid never scanned") << "simulateLoginByUUID" << QByteArray("uuid=0123") << "";
}

void TestSimIdentity::otherSignIns()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, account);
    // The rows without placeholders need no identity and skip the QR sign-in.
    if (body.contains('{')) {
        // zhaolei's WeChat identity, as the client stores it after a QR sign-in.
        const QString uuid =
            sim.postForm(QStringLiteral("capital-idm/api/user/getWeixinLoginUrl"), "slightFlag=videoMeeting")
                .object()
                .value("uuid")
                .toString();
        // Without a uuid this scans the newest waiting code, so the login address has to be
        // requested first.
        QVERIFY(sim.control("scanQr?openId=wxo-zhaolei"));
        const QJsonObject identity =
            sim.postForm(QStringLiteral("capital-idm/api/user/simulateLoginByUUID"), "uuid=" + uuid.toUtf8())
                .object();
        for (const char* key : {"openId", "uid", "unionId"}) {
            // An empty id would make the refused rows pass for the wrong reason, so each one is
            // checked before it is put in.
            QVERIFY(!identity.value(key).toString().isEmpty());
            body.replace(QByteArray("{") + key + "}", identity.value(key).toString().toUtf8());
        }
    }
    const PlatformProcess::Reply r = sim.postForm("capital-idm/api/user/" + path, body);
    QCOMPARE(r.success(), !account.isEmpty());
    // A refused reply has no userName and reads as an empty string, which is what the account
    // column holds then.
    QCOMPARE(r.object().value("userName").toString(), account);
    if (account.isEmpty())
        QVERIFY(!r.errorMsg().isEmpty());
    else
        QVERIFY(!r.object().value("gateway_access_token").toString().isEmpty());
}

// A sign-in link counts only with the credential the platform issued for it: once, for the
// company and user it was issued for. Naming a user is never enough.
void TestSimIdentity::linkCredential_data()
{
    QTest::addColumn<QByteArray>("issuedFor"); // the user the ticket is issued for in 600001
    QTest::addColumn<QByteArray>("companyCode");
    QTest::addColumn<QByteArray>("userId");
    QTest::addColumn<QString>("use"); // "issued", "forged", "empty", "twice", "none" (no ticket value at all)
    QTest::addColumn<QString>("account"); // signed in, or "" refused
    QTest::newRow("issued") << QByteArray("lina") << QByteArray("600001") << QByteArray("lina") << "issued"
                            << "lina";
    // A user can be named by account, user id or phone, and the ticket is redeemed under the same
    // form it was issued for.
    QTest::newRow("issued for a user id")
        << QByteArray("u1001") << QByteArray("600001") << QByteArray("u1001") << "issued"
        << "zhangwei";
    QTest::newRow("issued for a phone")
        << QByteArray("13800000002") << QByteArray("600001") << QByteArray("13800000002") << "issued"
        << "lina";
    // The ticket is genuine and unused; naming another user is what makes it worthless.
    QTest::newRow("other user") << QByteArray("lina") << QByteArray("600001") << QByteArray("zhangwei")
                                << "issued"
                                << "";
    QTest::newRow("other company") << QByteArray("lina") << QByteArray("JG0001") << QByteArray("lina")
                                   << "issued"
                                   << "";
    QTest::newRow("forged") << QByteArray("lina") << QByteArray("600001") << QByteArray("lina") << "forged"
                            << "";
    QTest::newRow("empty") << QByteArray("lina") << QByteArray("600001") << QByteArray("lina") << "empty"
                           << "";
    // Refused as a whole, because the reply compared at the end is the one to the second use.
    QTest::newRow("used twice") << QByteArray("lina") << QByteArray("600001") << QByteArray("lina") << "twice"
                                << "";
    // These three rows repeat the accepted ways of naming a user without a ticket.
    QTest::newRow("no ticket, by account")
        << QByteArray("lina") << QByteArray("600001") << QByteArray("lina") << "none"
        << "";
    QTest::newRow("no ticket, by user id")
        << QByteArray("u1001") << QByteArray("600001") << QByteArray("u1001") << "none"
        << "";
    QTest::newRow("no ticket, by phone")
        << QByteArray("13800000002") << QByteArray("600001") << QByteArray("13800000002") << "none"
        << "";
}

void TestSimIdentity::linkCredential()
{
    QFETCH(QByteArray, issuedFor);
    QFETCH(QByteArray, companyCode);
    QFETCH(QByteArray, userId);
    QFETCH(QString, use);
    QFETCH(QString, account);
    // The ticket is always issued for 600001, also in the "other company" row, which then redeems
    // it elsewhere.
    const PlatformProcess::Reply issued =
        sim.postForm(QStringLiteral("_control/linkTicket"), "companyCode=600001&userId=" + issuedFor);
    QVERIFY(issued.success());
    QByteArray ticket = issued.object().value("ticket").toString().toUtf8();
    QVERIFY(ticket.size() >= 32);
    // The forged ticket keeps the length of the real one, so it cannot be refused for its length.
    if (use == "forged")
        ticket = QByteArray(ticket.size(), 'a');
    else if (use == "empty")
        ticket.clear();
    QByteArray body = "appId=video_meeting&companyCode=" + companyCode + "&userId=" + userId;
    // "empty" sends the parameter without a value, while "none" leaves it out altogether.
    if (use != "none")
        body += "&ticket=" + ticket;
    // The first use must succeed; otherwise the refusal below would not show that the ticket was
    // spent.
    if (use == "twice")
        QVERIFY(sim.postForm(QStringLiteral("capital-idm/api/user/simulateLogin"), body).success());
    const PlatformProcess::Reply r = sim.postForm(QStringLiteral("capital-idm/api/user/simulateLogin"), body);
    QCOMPARE(r.success(), !account.isEmpty());
    QCOMPARE(r.object().value("userName").toString(), account);
    if (account.isEmpty()) {
        // The code is the same for a forged, spent, missing or misdirected ticket.
        QCOMPARE(r.errorCode(), QStringLiteral("1008"));
        QVERIFY(r.object().value("gateway_access_token").toString().isEmpty());
    }
}

// A link made for a phone number signs in the person who had it then, even when another
// account verifies the same number afterwards (the meeting service's phone screen).
void TestSimIdentity::linkKeepsItsPerson()
{
    // The ticket must be issued before the number changes hands, because the test is about who
    // held it at that moment.
    const PlatformProcess::Reply issued =
        sim.postForm(QStringLiteral("_control/linkTicket"), "companyCode=600001&userId=13800000001");
    QVERIFY(issued.success());
    const QByteArray ticket = issued.object().value("ticket").toString().toUtf8();

    const PlatformProcess::Session li = sim.signIn("600001", "lina");
    QVERIFY(!li.gatewayToken.isEmpty());
    const QString mtg = QStringLiteral("video-meeting/tencent-meeting/");
    // This code comes from the meeting service and not from the identity service that
    // phoneSignIn() uses; it takes the service token in the query.
    QVERIFY(sim.get(mtg + "user/getVerifyCode?telephone=13800000001&mobileCountryCode=%2B86&access_token=" +
                    sim.serviceToken())
                .success());
    const QString code = sim.lastSmsCode(QStringLiteral("13800000001"));
    QVERIFY(!code.isEmpty());
    const QJsonObject phone{{"accountType", "1"},
                            {"telephone", "13800000001"},
                            {"mobileCountryCode", "+86"},
                            {"verifyCode", code}};
    // The second account verifies the number: its tenant goes in the query and its gateway token
    // in the authorization argument.
    const PlatformProcess::Reply bound =
        sim.postJson(mtg + "user/token?tenant_info=" + li.tenantInfo, phone, li.gatewayToken);
    QVERIFY2(bound.success(), bound.body.constData());
    // Confirms that the number now belongs to the second account; without that, the sign-in below
    // would prove nothing.
    QCOMPARE(bound.object().value("telephone").toString(), QStringLiteral("13800000001"));

    const PlatformProcess::Reply r =
        sim.postForm(QStringLiteral("capital-idm/api/user/simulateLogin"),
                     "appId=video_meeting&companyCode=600001&userId=13800000001&ticket=" + ticket);
    QVERIFY2(r.success(), r.body.constData());
    // The number alone would now lead to the second account, so this name has to come from the
    // ticket.
    QCOMPARE(r.object().value("userName").toString(), QStringLiteral("zhangwei"));
}

void TestSimIdentity::wechatQrSignIn()
{
    const PlatformProcess::Reply started =
        sim.postForm(QStringLiteral("capital-idm/api/user/getWeixinLoginUrl"), "slightFlag=videoMeeting");
    QVERIFY(started.success());
    const QString url = started.object().value("weixinLoginUrl").toString();
    const QString uuid = started.object().value("uuid").toString();
    QVERIFY(url.startsWith(sim.baseUrl() + "q/"));
    // The client draws this address as a QR code too, so it is bound to the same 44 bytes as the
    // activity pages.
    QVERIFY2(url.toUtf8().size() <= 44 && fitsClientQrCode(url), qPrintable(url));
    QVERIFY(!uuid.isEmpty());

    // Asks for the state of the first code as the waiting client does: 1 before the scan, 3 after
    // it.
    auto status = [&] {
        return sim.postForm(QStringLiteral("capital-idm/api/user/getBindingStatus"), "uuid=" + uuid.toUtf8())
            .object()
            .value("bindingStatus")
            .toString();
    };
    QCOMPARE(status(), QStringLiteral("1"));
    // Signing in before the scan is refused, and the early attempt must not spoil the uuid, which
    // succeeds further down.
    QVERIFY(!sim.postForm(QStringLiteral("capital-idm/api/user/simulateLoginByUUID"), "uuid=" + uuid.toUtf8())
                 .success());

    // The phone opens the page behind the code.
    const PlatformProcess::Reply page = sim.get(url.mid(sim.baseUrl().size()));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("扫码完成"));
    QCOMPARE(status(), QStringLiteral("3"));

    const PlatformProcess::Reply login =
        sim.postForm(QStringLiteral("capital-idm/api/user/simulateLoginByUUID"), "uuid=" + uuid.toUtf8());
    QVERIFY2(login.success(), login.body.constData());
    QCOMPARE(login.object().value("userName").toString(), QStringLiteral("zhangwei"));
    QCOMPARE(login.object().value("openId").toString(), QStringLiteral("wxo-zhangwei"));
    // One sign-in per scanned code.
    QVERIFY(!sim.postForm(QStringLiteral("capital-idm/api/user/simulateLoginByUUID"), "uuid=" + uuid.toUtf8())
                 .success());

    // The control endpoint scans the newest waiting code, here with another identity.
    const QString uuid2 =
        sim.postForm(QStringLiteral("capital-idm/api/user/getWeixinLoginUrl"), "slightFlag=videoMeeting")
            .object()
            .value("uuid")
            .toString();
    // The first code has been scanned already, so the second is the one still waiting.
    QVERIFY(sim.control("scanQr?openId=wxo-zhaolei"));
    QCOMPARE(
        sim.postForm(QStringLiteral("capital-idm/api/user/simulateLoginByUUID"), "uuid=" + uuid2.toUtf8())
            .object()
            .value("userName")
            .toString(),
        QStringLiteral("zhaolei"));
}

void TestSimIdentity::wechatQrExpires()
{
    const QString uuid =
        sim.postForm(QStringLiteral("capital-idm/api/user/getWeixinLoginUrl"), "slightFlag=videoMeeting")
            .object()
            .value("uuid")
            .toString();
    // Lets the code grow older than its life without a real wait.
    QVERIFY(sim.control("advanceClock?seconds=301"));
    const PlatformProcess::Reply r =
        sim.postForm(QStringLiteral("capital-idm/api/user/getBindingStatus"), "uuid=" + uuid.toUtf8());
    QCOMPARE(r.success(), false);
    QVERIFY(!r.errorMsg().isEmpty());
    // Naming the uuid outright does not help either: an expired code can no longer be scanned.
    QVERIFY(!sim.control("scanQr?uuid=" + uuid));
    const PlatformProcess::Reply unknown =
        sim.postForm(QStringLiteral("capital-idm/api/user/getBindingStatus"), "uuid=nonexistent");
    // A uuid that was never issued has a message of its own.
    QCOMPARE(unknown.errorMsg(), QStringLiteral("二维码不存在"));
}

void TestSimIdentity::wechatUnboundIdentity()
{
    const QString uuid =
        sim.postForm(QStringLiteral("capital-idm/api/user/getWeixinLoginUrl"), "slightFlag=videoMeeting")
            .object()
            .value("uuid")
            .toString();
    // The control call reports failure because no account belongs to this identity, yet the scan
    // is recorded, as the status below shows.
    QVERIFY(!sim.control("scanQr?uuid=" + uuid + "&openId=stranger"));
    // Scanned, but no account behind that WeChat: the client keeps polling.
    QCOMPARE(sim.postForm(QStringLiteral("capital-idm/api/user/getBindingStatus"), "uuid=" + uuid.toUtf8())
                 .object()
                 .value("bindingStatus")
                 .toString(),
             QStringLiteral("4"));
}

void TestSimIdentity::versionCheck()
{
    // Sends the version the client would have installed; the reply lists the offers that are
    // newer.
    auto check = [&](const QByteArray& version) {
        return sim.postForm(QStringLiteral("capital-cloud-api/analyze/getLastVersion"),
                            "appType=7&version=" + version);
    };
    PlatformProcess::Reply r = check("1.0.0");
    QVERIFY(r.success());
    // With nothing on offer the check still succeeds and returns an empty list.
    QCOMPARE(r.result().toArray().size(), 0);

    QVERIFY(sim.control("offerVersion?version=2.0.5&content=" + QUrl::toPercentEncoding("修复问题")));
    // append=1 puts this offer beside the one before it, and the list keeps the order in which
    // they were made.
    QVERIFY(sim.control("offerVersion?append=1&version=2.1.0&content=" + QUrl::toPercentEncoding("新功能")));
    r = check("1.0.0");
    const QJsonArray list = r.result().toArray();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).toObject().value("version").toString(), QStringLiteral("2.0.5"));
    QCOMPARE(list.at(1).toObject().value("updateContent").toString(), QStringLiteral("新功能"));
    // An installed 2.0.5 is no longer offered itself, which leaves 2.1.0.
    QCOMPARE(check("2.0.5").result().toArray().size(), 1);
    QCOMPARE(check("2.1.0").result().toArray().size(), 0);
    // The middle part counts as ten, so 2.10.0 is newer than 2.1.0 and nothing is offered.
    QCOMPARE(check("2.10.0").result().toArray().size(), 0);
    QVERIFY(sim.get("new/UpdateDescription.html?type=7").body.contains("V2.1.0"));
    // The version alone is not enough: without appType the request is refused.
    QVERIFY(
        !sim.postForm(QStringLiteral("capital-cloud-api/analyze/getLastVersion"), "version=1.0.0").success());

    // An empty version withdraws the offers.
    QVERIFY(sim.control("offerVersion?version="));
    QCOMPARE(check("1.0.0").result().toArray().size(), 0);
}

void TestSimIdentity::updatePackage_data()
{
    // However the upload is labelled, a large package is taken as it is.
    QTest::addColumn<QString>("contentType");
    QTest::newRow("zip") << "application/zip";
    QTest::newRow("octet stream") << "application/octet-stream";
    QTest::newRow("form") << "application/x-www-form-urlencoded";
    QTest::newRow("json") << "application/json";
    QTest::newRow("none") << "";
}

void TestSimIdentity::updatePackage()
{
    QFETCH(QString, contentType);
    const QString path = QStringLiteral("DEViziVodedor/update/DEViziVodedor_Windows_UpdateInstaller.zip");
    // A package of each row's own (a reset keeps the last one served).
    QByteArray package(300 * 1024, '\0');
    // The content type's length shifts the bytes: the rows have lengths 15, 24, 33, 16 and 0, so
    // their packages differ at each position. i / 251 keeps the pattern from simply repeating
    // every 256 bytes. For the zip row, byte 0 is 15 and byte 251 is 1757 + 1 + 15 = 1773, stored
    // as 237.
    for (int i = 0; i < package.size(); ++i)
        package[i] = char(i * 7 + i / 251 + contentType.size());
    // The package of the row before may still be served, so this makes sure that the match below
    // comes from this upload.
    QVERIFY(sim.get(path).body != package);
    const PlatformProcess::Reply up =
        sim.raw("POST", QStringLiteral("_control/updatePackage"), package, contentType);
    QVERIFY2(up.success(), up.body.constData());
    const PlatformProcess::Reply got = sim.get(path);
    QCOMPARE(got.status, 200);
    // Compared before the content, so that a package cut short shows up as two numbers.
    QCOMPARE(got.body.size(), package.size());
    QVERIFY(got.body == package);
    QVERIFY(sim.get("index.php?s=/2&page_id=194").body.contains("使用指南"));
}

QTEST_GUILESS_MAIN(TestSimIdentity)
#include "tst_simidentity.moc"
