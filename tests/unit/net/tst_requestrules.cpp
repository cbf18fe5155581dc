// The rules by which request classes turn replies into record fields and result texts.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "basevalues.h"
#include "httphelper.h"
#include "httptestserver.h"
#include "logincomverifyhttp.h"
#include "loginhttp.h"
#include "requestcatalog.h"
#include "servicetokenhttp.h"
#include "tmtokenhttp.h"

using FieldMap = QMap<QString, QString>;
Q_DECLARE_METATYPE(FieldMap)

class RequestRulesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void editionCodes_data();
    void editionCodes();
    void loginFields_data();
    void loginFields();
    void failedLoginStoresNothing();
    void versionFolding_data();
    void versionFolding();
    void serviceTokenFields_data();
    void serviceTokenFields();
    void meetingTokenFields_data();
    void meetingTokenFields();
    void meetingTokenBodies_data();
    void meetingTokenBodies();
    void maxPeopleFormatting_data();
    void maxPeopleFormatting();
    void clearingRules_data();
    void clearingRules();
    void wxUrlStoresAddressAndUuid();

private:
    // Sends the catalogue's request `name` against `reply`; returns every text emitted.
    QStringList exchange(const QString& name, const ScriptedResponse& reply, int timeoutMs = 5000);
    HttpTestServer server;
};

void RequestRulesTest::initTestCase()
{
    QVERIFY(server.start());
}

void RequestRulesTest::init()
{
    server.reset();
    catalog::prepareRecord(server.baseUrl());
}

QStringList RequestRulesTest::exchange(const QString& name, const ScriptedResponse& reply, int timeoutMs)
{
    const RequestCase& c = catalog::find(name);
    server.enqueue(reply);
    std::unique_ptr<HttpHelper> request(c.create(nullptr));
    request->setTimeoutInterval(timeoutMs);
    QSignalSpy spy(request.get(), catalog::resultSignal(request.get()).constData());
    c.send(request.get());
    if (!spy.wait(timeoutMs + 3000))
        return QStringList();
    QStringList texts;
    for (const QList<QVariant>& args : spy)
        texts << args.at(0).toString();
    return texts;
}

void RequestRulesTest::editionCodes_data()
{
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<QString>("edition");
    QTest::newRow("8 financial") << QJsonValue(QJsonObject{{"ipoFlag", "8"}}) << "3";
    QTest::newRow("2 regulator") << QJsonValue(QJsonObject{{"ipoFlag", "2"}}) << "2";
    QTest::newRow("4 regulator") << QJsonValue(QJsonObject{{"ipoFlag", "4"}}) << "2";
    QTest::newRow("7 regulator") << QJsonValue(QJsonObject{{"ipoFlag", "7"}}) << "2";
    QTest::newRow("5 listed") << QJsonValue(QJsonObject{{"ipoFlag", "5"}}) << "1";
    QTest::newRow("0 listed") << QJsonValue(QJsonObject{{"ipoFlag", "0"}}) << "1";
    QTest::newRow("1 listed") << QJsonValue(QJsonObject{{"ipoFlag", "1"}}) << "1";
    QTest::newRow("empty listed") << QJsonValue(QJsonObject{{"ipoFlag", ""}}) << "1";
    QTest::newRow("missing listed") << QJsonValue(QJsonObject{}) << "1";
    QTest::newRow("number 8 is no text") << QJsonValue(QJsonObject{{"ipoFlag", 8}}) << "1";
    QTest::newRow("result not an object") << QJsonValue("8") << "1";
}

void RequestRulesTest::editionCodes()
{
    QFETCH(QJsonValue, result);
    QFETCH(QString, edition);
    QCOMPARE(exchange("LoginComVerifyHttp", ScriptedResponse::success(result)), QStringList{edition});
}

void RequestRulesTest::loginFields_data()
{
    QTest::addColumn<QJsonObject>("result");
    QTest::addColumn<FieldMap>("before");
    QTest::addColumn<FieldMap>("after");

    const QJsonObject full{{"zqUserName", "zq"},
                           {"nickName", "nick"},
                           {"userName", "user"},
                           {"personName", "person"},
                           {"interfaceUrl", "http://ent/api/v1/api/"},
                           {"enterpriseApiUrl", "http://other/"},
                           {"userMobile", "13800000001"},
                           {"mobile", "13900000002"},
                           {"internationalTelephoneCode", "+852"},
                           {"companyCode", "C1"},
                           {"accessToken", "at-top"},
                           {"refreshToken", "rt-top"},
                           {"gateway_tenant_info", "tenant-1"},
                           {"gateway_access_token", "gw-1"},
                           {"openId", "open-1"},
                           {"uid", "uid-1"},
                           {"unionId", "union-1"}};
    QTest::newRow("every member") << full << FieldMap()
                                  << FieldMap{{"userName", "zq"},
                                              {"personName", "person"},
                                              {"enterpriseApiUrl", "http://ent/v1/"},
                                              {"phone", "13800000001"},
                                              {"mobileCountryCode", "+852"},
                                              {"companyCode", "C1"},
                                              {"accessToken", "at-top"},
                                              {"refreshToken", "rt-top"},
                                              {"gatewayTenantInfo", "tenant-1"},
                                              {"gatewayAccessToken", "gw-1"},
                                              {"wxOpenId", "open-1"},
                                              {"wxUid", "uid-1"},
                                              {"wxUnionId", "union-1"},
                                              {"loginResult", QString::fromUtf8(QJsonDocument(full).toJson(
                                                                  QJsonDocument::Compact))}};

    QTest::newRow("nickName when zqUserName is empty")
        << QJsonObject{{"zqUserName", ""}, {"nickName", "nick"}, {"userName", "user"}} << FieldMap()
        << FieldMap{{"userName", "nick"}, {"personName", "nick"}};
    QTest::newRow("userName last, even empty")
        << QJsonObject{{"userName", ""}} << FieldMap{{"userName", "old"}} << FieldMap{{"userName", ""}};
    QTest::newRow("userName when both others are missing")
        << QJsonObject{{"userName", "user"}} << FieldMap() << FieldMap{{"userName", "user"}};
    QTest::newRow("a name of another type reads as empty")
        << QJsonObject{{"zqUserName", 5}, {"nickName", QJsonArray{"x"}}, {"userName", "user"}} << FieldMap()
        << FieldMap{{"userName", "user"}, {"personName", ""}};

    QTest::newRow("enterpriseApiUrl without interfaceUrl, api/ removed")
        << QJsonObject{{"enterpriseApiUrl", "http://e/api/"}} << FieldMap()
        << FieldMap{{"enterpriseApiUrl", "http://e/"}};
    QTest::newRow("API/ in capitals stays") << QJsonObject{{"interfaceUrl", "http://e/API/"}} << FieldMap()
                                            << FieldMap{{"enterpriseApiUrl", "http://e/API/"}};

    QTest::newRow("mobile when userMobile is empty, +86 without a country code")
        << QJsonObject{{"userMobile", ""}, {"mobile", "13900000002"}} << FieldMap()
        << FieldMap{{"phone", "13900000002"}, {"mobileCountryCode", "+86"}};
    QTest::newRow("empty country code is +86 too")
        << QJsonObject{{"internationalTelephoneCode", ""}} << FieldMap{{"mobileCountryCode", "+1"}}
        << FieldMap{{"mobileCountryCode", "+86"}};

    QTest::newRow("bindCompanyInfo gives tokens and company code")
        << QJsonObject{{"accessToken", "at-top"},
                       {"refreshToken", "rt-top"},
                       {"companyCode", "TOP"},
                       {"bindCompanyInfo", QJsonObject{{"accessToken", "at-bound"},
                                                       {"refreshToken", "rt-bound"},
                                                       {"interfaceUrl", "http://bound/api/"},
                                                       {"companyCode", "BOUND"}}}}
        << FieldMap()
        << FieldMap{{"accessToken", "at-bound"},
                    {"refreshToken", "rt-bound"},
                    {"companyCode", "BOUND"},
                    {"enterpriseApiUrl", "http://bound/"}};
    QTest::newRow("bindCompanyInfo does not replace a known enterpriseApiUrl")
        << QJsonObject{{"interfaceUrl", "http://own/"},
                       {"bindCompanyInfo",
                        QJsonObject{{"interfaceUrl", "http://bound/"}, {"companyCode", "B"}}}}
        << FieldMap()
        << FieldMap{{"enterpriseApiUrl", "http://own/"}, {"companyCode", "B"}, {"accessToken", ""}};
    QTest::newRow("empty bindCompanyInfo: top-level tokens")
        << QJsonObject{{"accessToken", "at-top"}, {"bindCompanyInfo", QJsonObject()}} << FieldMap()
        << FieldMap{{"accessToken", "at-top"}, {"refreshToken", ""}};
    QTest::newRow("bindCompanyInfo of another type: top-level tokens")
        << QJsonObject{{"accessToken", "at-top"}, {"bindCompanyInfo", "x"}} << FieldMap()
        << FieldMap{{"accessToken", "at-top"}};

    QTest::newRow("empty WeChat identity keeps the stored one")
        << QJsonObject{{"openId", ""}, {"uid", "uid-new"}}
        << FieldMap{{"wxOpenId", "open-old"}, {"wxUid", "uid-old"}, {"wxUnionId", "union-old"}}
        << FieldMap{{"wxOpenId", "open-old"}, {"wxUid", "uid-new"}, {"wxUnionId", "union-old"}};
}

void RequestRulesTest::loginFields()
{
    QFETCH(QJsonObject, result);
    QFETCH(FieldMap, before);
    QFETCH(FieldMap, after);
    for (auto it = before.begin(); it != before.end(); ++it)
        catalog::field(it.key()) = it.value();
    QCOMPARE(exchange("LoginHttp", ScriptedResponse::success(result)), QStringList{""});
    for (auto it = after.begin(); it != after.end(); ++it)
        QCOMPARE(catalog::field(it.key()), it.value());
}

void RequestRulesTest::failedLoginStoresNothing()
{
    baseValues->userName = "kept";
    baseValues->gatewayAccessToken = "kept-token";
    QCOMPARE(
        exchange("LoginHttp", ScriptedResponse::failure("401", "密码错误", QJsonObject{{"userName", "x"}})),
        QStringList{"密码错误"});
    QCOMPARE(baseValues->userName, QString("kept"));
    QCOMPARE(baseValues->gatewayAccessToken, QString("kept-token"));
    QCOMPARE(baseValues->loginResult, QString());
}

void RequestRulesTest::versionFolding_data()
{
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<QString>("newVersion");
    QTest::addColumn<QString>("updateContent");
    QTest::newRow("newest first, both listed")
        << QJsonValue(QJsonArray{QJsonObject{{"version", "2.1.0"}, {"updateContent", "新功能"}},
                                 QJsonObject{{"version", "2.0.5"}, {"updateContent", "修复"}}})
        << "V2.1.0"
        << "V2.1.0\n新功能\nV2.0.5\n修复\n";
    QTest::newRow("empty list: no update") << QJsonValue(QJsonArray()) << ""
                                           << "";
    QTest::newRow("not a list: no update") << QJsonValue(QJsonObject{{"version", "9"}}) << ""
                                           << "";
    QTest::newRow("null: no update") << QJsonValue() << ""
                                     << "";
    QTest::newRow("missing text") << QJsonValue(QJsonArray{QJsonObject{{"version", "3.0"}}}) << "V3.0"
                                  << "V3.0\n\n";
    QTest::newRow("number version") << QJsonValue(QJsonArray{QJsonObject{{"version", 3}}}) << "V3"
                                    << "V3\n\n";
    QTest::newRow("entries that are no objects are skipped")
        << QJsonValue(QJsonArray{"junk", 5, QJsonObject{{"version", "2.2"}, {"updateContent", "x"}}})
        << "V2.2"
        << "V2.2\nx\n";
}

void RequestRulesTest::versionFolding()
{
    QFETCH(QJsonValue, result);
    QFETCH(QString, newVersion);
    QFETCH(QString, updateContent);
    baseValues->newVersion = "Vold";
    baseValues->updateContent = "old";
    QCOMPARE(exchange("ZQVersionHttp", ScriptedResponse::success(result)), QStringList{""});
    QCOMPARE(baseValues->newVersion, newVersion);
    QCOMPARE(baseValues->updateContent, updateContent);
}

void RequestRulesTest::serviceTokenFields_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("emitted");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("expiresIn");
    QTest::newRow("token and lifetime")
        << QByteArray(R"({"success":true,"access_token":"fresh","expires_in":7200})") << ""
        << "fresh" << 7200;
    QTest::newRow("lifetime missing") << QByteArray(R"({"success":true,"access_token":"fresh"})") << ""
                                      << "fresh" << 0;
    QTest::newRow("lifetime as text")
        << QByteArray(R"({"success":true,"access_token":"fresh","expires_in":"7200"})") << ""
        << "fresh" << 0;
    QTest::newRow("no success key: failure, token kept")
        << QByteArray(R"({"access_token":"fresh","expires_in":7200})") << "操作未成功，请稍后再试"
        << "old" << 60;
    QTest::newRow("refused: token kept")
        << catalog::envelope(false, QJsonValue(), "invalid_client", "客户端无效") << "客户端无效"
        << "old" << 60;
}

void RequestRulesTest::serviceTokenFields()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, emitted);
    QFETCH(QString, token);
    QFETCH(int, expiresIn);
    baseValues->serviceAccessToken = "old";
    baseValues->serviceExpiresIn = 60;
    QCOMPARE(exchange("ServiceTokenHttp", ScriptedResponse::json(reply)), QStringList{emitted});
    QCOMPARE(baseValues->serviceAccessToken, token);
    QCOMPARE(baseValues->serviceExpiresIn, expiresIn);
}

void RequestRulesTest::meetingTokenFields_data()
{
    QTest::addColumn<QJsonObject>("result");
    QTest::addColumn<FieldMap>("before");
    QTest::addColumn<FieldMap>("after");

    QTest::newRow("every member")
        << QJsonObject{{"sdkId", "sdk"},       {"sdkToken", "st"},           {"ssoUrl", "http://sso"},
                       {"idToken", "idt"},     {"meetingName", "张三"},      {"loginStatus", 1},
                       {"personName", "李四"}, {"telephone", "13800000000"}, {"mobileCountryCode", "+86"},
                       {"meetingId", "mid"},   {"joinUrl", "http://join"},   {"userId", "uid"}}
        << FieldMap{{"summaryMeetingType", "2"}}
        << FieldMap{{"sdkId", "sdk"},
                    {"sdkToken", "st"},
                    {"ssoUrl", "http://sso"},
                    {"idToken", "idt"},
                    {"meetingName", "张三"},
                    {"loginStatus", "1"},
                    {"tmPersonName", "李四"},
                    {"phone", "13800000000"},
                    {"mobileCountryCode", "+86"},
                    {"summaryMeetingId", "mid"},
                    {"summaryJoinUrl", "http://join"},
                    {"tmUserId", "uid"},
                    {"summaryMeetingType", "2"}};
    QTest::newRow("placeholder name gives the platform name")
        << QJsonObject{{"personName", "澄屿"}} << FieldMap{{"personName", "王五"}}
        << FieldMap{{"tmPersonName", "王五"}};
    QTest::newRow("a name that only contains the placeholder stays")
        << QJsonObject{{"personName", "澄屿用户"}} << FieldMap{{"personName", "王五"}}
        << FieldMap{{"tmPersonName", "澄屿用户"}};
    QTest::newRow("known phone and country code are kept")
        << QJsonObject{{"telephone", "13900000000"}, {"mobileCountryCode", "+852"}}
        << FieldMap{{"phone", "13800000000"}, {"mobileCountryCode", "+86"}}
        << FieldMap{{"phone", "13800000000"}, {"mobileCountryCode", "+86"}};
    QTest::newRow("loginStatus missing is 0")
        << QJsonObject{} << FieldMap{{"loginStatus", "1"}} << FieldMap{{"loginStatus", "0"}};
    QTest::newRow("loginStatus 3") << QJsonObject{{"loginStatus", 3}} << FieldMap()
                                   << FieldMap{{"loginStatus", "3"}};
    QTest::newRow("loginStatus as text is 0")
        << QJsonObject{{"loginStatus", "2"}} << FieldMap() << FieldMap{{"loginStatus", "0"}};
}

void RequestRulesTest::meetingTokenFields()
{
    QFETCH(QJsonObject, result);
    QFETCH(FieldMap, before);
    QFETCH(FieldMap, after);
    baseValues->phone.clear();
    baseValues->mobileCountryCode.clear();
    for (auto it = before.begin(); it != before.end(); ++it)
        catalog::field(it.key()) = it.value();
    QCOMPARE(exchange("TmTokenHttp", ScriptedResponse::success(result)), QStringList{""});
    for (auto it = after.begin(); it != after.end(); ++it)
        QCOMPARE(catalog::field(it.key()), it.value());
}

void RequestRulesTest::meetingTokenBodies_data()
{
    QTest::addColumn<bool>("guest");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("user, nothing optional")
        << false << QStringList{"", "", ""} << QByteArray(R"({"accountType":"1"})");
    QTest::newRow("user, code only") << false << QStringList{"", "", "123456"}
                                     << QByteArray(R"({"accountType":"1","verifyCode":"123456"})");
    QTest::newRow("guest keeps its three members even empty")
        << true << QStringList{"", "", "", "", "", ""}
        << QByteArray(R"({"accountType":"2","serialNo":"","meetingCode":"","nickName":""})");
    QTest::newRow("guest with phone and code")
        << true << QStringList{"SN", "123", "Nick", "138", "+86", "9"}
        << QByteArray(
               R"({"accountType":"2","serialNo":"SN","meetingCode":"123","nickName":"Nick","telephone":"138","mobileCountryCode":"+86","verifyCode":"9"})");
}

void RequestRulesTest::meetingTokenBodies()
{
    QFETCH(bool, guest);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, body);
    server.enqueue(ScriptedResponse::success(QJsonObject()));
    TmTokenHttp request;
    QSignalSpy spy(&request, &TmTokenHttp::sendTmTokenResultSignal);
    if (guest)
        request.sendGuestToken(args[0], args[1], args[2], args[3], args[4], args[5]);
    else
        request.sendUserToken("tenant", args[0], args[1], args[2]);
    QVERIFY(spy.wait(3000));
    QCOMPARE(server.lastRequest().body, body);
    QCOMPARE(server.lastRequest().header("Content-Type"), QByteArray("application/json;charset=utf-8;"));
}

void RequestRulesTest::maxPeopleFormatting_data()
{
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("300") << QJsonValue(300) << "result:300";
    QTest::newRow("500") << QJsonValue(500) << "result:500";
    QTest::newRow("one million") << QJsonValue(1000000) << "result:1e+06";
    QTest::newRow("seven digits") << QJsonValue(1234567) << "result:1.23457e+06";
    QTest::newRow("fraction") << QJsonValue(12.5) << "result:12.5";
}

void RequestRulesTest::maxPeopleFormatting()
{
    QFETCH(QJsonValue, result);
    QFETCH(QString, text);
    QCOMPARE(exchange("TmMtgMaxPeopleHttp", ScriptedResponse::success(result)), QStringList{text});
}

void RequestRulesTest::clearingRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values"); // the fields afterwards

    const QStringList summary{"summaryMeetingId", "summaryMeetingType", "summaryJoinUrl"};
    const QStringList sdk{"sdkId", "sdkToken", "ssoUrl"};
    const QStringList approval{"activityShortUrl", "signatureUrl", "signatureId"};
    const QStringList empty{"", "", ""};

    for (const QString outcome : {"failure", "timeout", "refused"}) {
        const QString text = outcome == QLatin1String("failure")   ? "error:不存在"
                             : outcome == QLatin1String("timeout") ? "error:请求超时"
                                                                   : "error:ConnectionRefusedError";
        QTest::addRow("summary %s", qPrintable(outcome))
            << "TmMtgSummaryHttp" << outcome << summary << text << empty;
        QTest::addRow("sdk info %s", qPrintable(outcome))
            << "TmSDKInfoHttp" << outcome << sdk << text << empty;
    }
    QTest::newRow("approval admitted") << "ActivityApproveHttp"
                                       << "success" << approval << "" << empty;
    QTest::newRow("approval refused: the refusal's addresses")
        << "ActivityApproveHttp"
        << "failure" << approval << "NEED_SIGN" << QStringList{"http://short", "http://sign", "sig-1"};
    // A code the client cannot read as text is still a refusal, never an admission.
    QTest::newRow("approval refused with a numeric code")
        << "ActivityApproveHttp"
        << "numericCode" << approval << "403" << QStringList{"http://short", "", ""};
    QTest::newRow("approval time-out") << "ActivityApproveHttp"
                                       << "timeout" << approval << "error:请求超时" << empty;
    QTest::newRow("approval refused connection")
        << "ActivityApproveHttp"
        << "refused" << approval << "error:ConnectionRefusedError" << empty;
    QTest::newRow("summary success without joinUrl")
        << "TmMtgSummaryHttp"
        << "partial" << summary << "" << QStringList{"m2", "", ""};
}

void RequestRulesTest::clearingRules()
{
    QFETCH(QString, name);
    QFETCH(QString, outcome);
    QFETCH(QStringList, fields);
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    for (const QString& f : fields)
        catalog::field(f) = "earlier-" + f;

    ScriptedResponse reply;
    int timeoutMs = 5000;
    if (outcome == "failure")
        reply = ScriptedResponse::failure("NEED_SIGN", "不存在",
                                          QJsonObject{{"activityShortUrl", "http://short"},
                                                      {"signatureUrl", "http://sign"},
                                                      {"signatureId", "sig-1"}});
    else if (outcome == "numericCode")
        reply = ScriptedResponse::json(QByteArray(
            R"({"success":false,"errorCode":403,"errorMsg":"x","result":{"activityShortUrl":"http://short","signatureId":7}})"));
    else if (outcome == "success")
        reply = ScriptedResponse::success(QJsonObject{{"activityShortUrl", "x"}});
    else if (outcome == "partial")
        reply = ScriptedResponse::success(QJsonObject{{"meetingId", "m2"}, {"meetingType", 1}});
    else if (outcome == "timeout") {
        reply = ScriptedResponse::silent();
        timeoutMs = 100;
    } else if (outcome == "refused") {
        catalog::prepareRecord(HttpTestServer::closedBaseUrl());
    }

    const QStringList texts = exchange(name, reply, timeoutMs);
    QCOMPARE(texts, QStringList{text});
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(catalog::field(fields[i]), values[i]);
}

void RequestRulesTest::wxUrlStoresAddressAndUuid()
{
    QCOMPARE(exchange("LoginWxUrlHttp",
                      ScriptedResponse::success(
                          QJsonObject{{"weixinLoginUrl", "https://open/qr?x=1&y=2"}, {"uuid", "uuid-7"}})),
             QStringList{""});
    QCOMPARE(baseValues->wxLoginUrl, QString("https://open/qr?x=1&y=2"));
    QCOMPARE(baseValues->wxLoginUuid, QString("uuid-7"));
}

QTEST_GUILESS_MAIN(RequestRulesTest)
#include "tst_requestrules.moc"
