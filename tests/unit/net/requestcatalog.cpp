/*
 * Lists example calls of the request classes, each with the request it must put on the wire,
 * sample replies and the texts that must come out of them. prepareRecord() fills the global record
 * baseValues from the same constants that the expected requests are built from, so it has to run
 * before a case is sent. A test takes a case from cases() or find(), makes the object with the
 * case's create, hands it to its send, and compares what the server got and what the result signal
 * carried. resultSignal() finds that signal, and field() reaches the record's texts by name for
 * checks of what a reply stored.
 */
#include "requestcatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMetaMethod>

#include "activityapprovehttp.h"
#include "actmtgdetailhttp.h"
#include "basevalues.h"
#include "logincomverifyhttp.h"
#include "loginhttp.h"
#include "loginverifyhttp.h"
#include "loginwxbindinghttp.h"
#include "loginwxurlhttp.h"
#include "servicetokenhttp.h"
#include "tmmtgcreatehttp.h"
#include "tmmtgdeletehttp.h"
#include "tmmtginvitehttp.h"
#include "tmmtgmaxpeoplehttp.h"
#include "tmmtgnickchangehttp.h"
#include "tmmtgquerydhttp.h"
#include "tmmtgqueryhttp.h"
#include "tmmtgsummaryhttp.h"
#include "tmphoneverifyhttp.h"
#include "tmsdkinfohttp.h"
#include "tmtokenhttp.h"
#include "zqversionhttp.h"

namespace catalog {

// Full of characters that mean something in a query or a form, so that missing percent-encoding
// changes what the server reads: unescaped, this value would end at the first & and arrive as "t".
const QString tenant = QStringLiteral("t&1=+%租户");
// The two tokens differ, so a class that sends the wrong one is caught. Their +, /, = and & test
// the encoding where a token travels in the query.
const QString serviceToken = QStringLiteral("svc+tok/en=1");
const QString gatewayToken = QStringLiteral("gw&token=2");
const QString clientId = QStringLiteral("cid0123456789abc");
const QString clientSecret = QStringLiteral("s&cr=t+%");
const QString versionNo = QStringLiteral("1.0.0");
const QString serialNo = QStringLiteral("SN-0001");

namespace {
// The semicolon at the end is part of the expected header.
const QByteArray formType("application/x-www-form-urlencoded;charset=utf-8;");
const QByteArray jsonType("application/json;charset=utf-8;");

// A successful envelope around result; the error fields keep the defaults of envelope().
QByteArray good(const QJsonValue& result)
{
    return envelope(true, result);
}

// Puts off the construction of T until a test calls it with a parent, which then owns the object
// in the usual Qt way.
template <typename T> std::function<HttpHelper*(QObject*)> maker()
{
    return [](QObject* parent) -> HttpHelper* { return new T(parent); };
}

// The lines most classes write: "<name> error code: …", "<name> error: …".
void logNamed(RequestCase& c, const QString& name)
{
    // "Login" gives "Login error code:" and "Login error:", and a network error is logged like a
    // timeout. A class that words its lines differently sets the three fields itself.
    c.refusalLog = name + " error code:";
    c.timeoutLog = name + " error:";
    c.networkLog = c.timeoutLog;
}

// Hides the class behind HttpHelper, so that all cases fit in one list. The cast is not checked at
// run time: create and send of a case must name the same class.
template <typename T> std::function<void(HttpHelper*)> sender(std::function<void(T*)> call)
{
    return [call](HttpHelper* h) { call(static_cast<T*>(h)); };
}
} // namespace

// Builds the platform's common reply. QJsonObject sorts its keys, so the bytes run errorCode,
// errorMsg, result, success, whatever the order of the inserts. A null value stays in the reply as
// null.
QByteArray envelope(bool success, const QJsonValue& result, const QJsonValue& errorCode,
                    const QJsonValue& errorMsg)
{
    QJsonObject o;
    o.insert("success", success);
    o.insert("errorCode", errorCode);
    o.insert("errorMsg", errorMsg);
    o.insert("result", result);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Resets the record in place: it is allocated once and then overwritten with a blank one, so
// pointers to it stay valid and nothing from an earlier case is left.
void prepareRecord(const QString& baseUrl)
{
    if (!baseValues)
        baseValues = new BaseValues;
    *baseValues = BaseValues();
    baseValues->serviceUrl = baseUrl;
    baseValues->cloudUrl = baseUrl + "capital-cloud-api/";
    baseValues->idmUrl = baseUrl + "capital-idm/";
    baseValues->serviceAccessToken = serviceToken;
    baseValues->gatewayAccessToken = gatewayToken;
    baseValues->clientId = clientId;
    baseValues->clientSecret = clientSecret;
    baseValues->versionNo = versionNo;
    baseValues->serialNo = serialNo;
}

// Builds the whole list anew on each call. Fields that a block does not set keep the defaults of
// RequestCase, and a variant of a class starts from a copy of its sibling instead.
QVector<RequestCase> cases()
{
    QVector<RequestCase> all;
    RequestCase c;

    // Starting blank keeps the fields of the case before, such as its authorization or its query,
    // from leaking into this one.
    c = RequestCase();
    c.name = "LoginComVerifyHttp";
    logNamed(c, "LoginComVerify");
    c.create = maker<LoginComVerifyHttp>();
    c.send = sender<LoginComVerifyHttp>([](LoginComVerifyHttp* r) { r->sendComVerify("C&D=+%中文"); });
    c.method = "POST";
    c.path = "/capital-cloud-api/application/portCloudApplication";
    c.bodyKind = RequestCase::Body::Form;
    // The expected values are the decoded ones, the same text that send passes in, so they match
    // only if the class encoded it properly.
    c.form = {{"companyCode", "C&D=+%中文"}};
    c.contentType = formType;
    c.goodReply = good(QJsonObject{{"ipoFlag", "8"}});
    // The signal carries a code of the class's own and not the flag: a flag of "8" is expected as
    // "3", and a result that is no object as "1".
    c.successText = "3";
    c.wrongTypeReply = good("8");
    c.wrongTypeText = "1";
    all << c;

    c = RequestCase();
    c.name = "LoginHttp";
    logNamed(c, "Login");
    c.create = maker<LoginHttp>();
    c.send = sender<LoginHttp>([](LoginHttp* r) { r->sendAccountLogin("C1", "user&1", "p&s=+%密 码", 2); });
    c.method = "POST";
    c.path = "/capital-idm/api/user/loginByType";
    c.bodyKind = RequestCase::Body::Form;
    // The method itself fixes type, "2" for an account here and "1" for a phone below, while
    // loginType is the number passed in, turned into text.
    c.form = {{"type", "2"},          {"appId", "video_meeting"},  {"companyCode", "C1"},
              {"userName", "user&1"}, {"password", "p&s=+%密 码"}, {"loginType", "2"}};
    c.contentType = formType;
    c.goodReply = good(QJsonObject{{"zqUserName", "u"}});
    c.successText = "";
    // The right object, but wrapped in an array: the class must not unpack it.
    c.wrongTypeReply = good(QJsonArray{QJsonObject{{"zqUserName", "u"}}});
    all << c;

    // Kept as the base of the four variants below. They share the class, log lines, headers and
    // replies, and differ in the call, the form and, except for the phone login, the path.
    RequestCase login = c;
    c = login;
    c.name = "LoginHttp.phone";
    c.send = sender<LoginHttp>([](LoginHttp* r) { r->sendPhoneLogin("C2", "13800000000", "12&34", 3); });
    c.form = {{"type", "1"},           {"appId", "video_meeting"},
              {"companyCode", "C2"},   {"mobile", "13800000000"},
              {"verifyCode", "12&34"}, {"loginType", "3"}};
    all << c;

    c = login;
    c.name = "LoginHttp.simulate";
    c.send = sender<LoginHttp>([](LoginHttp* r) { r->sendSimulateLogin("C3", "uid=7"); });
    c.path = "/capital-idm/api/user/simulateLogin";
    c.form = {{"appId", "video_meeting"}, {"companyCode", "C3"}, {"userId", "uid=7"}};
    all << c;

    c = login;
    c.name = "LoginHttp.openId";
    c.send = sender<LoginHttp>([](LoginHttp* r) { r->sendOpenIdLogin("oid+1", "u1", "un1"); });
    c.path = "/capital-idm/api/user/autoLoginByOpenIdForMobile";
    // The three arguments go into openId, uid and unionid in that order; loginImei and appId are
    // added by the class.
    c.form = {{"openId", "oid+1"},
              {"uid", "u1"},
              {"unionid", "un1"},
              {"loginImei", "pc"},
              {"appId", "video_meeting"}};
    all << c;

    c = login;
    c.name = "LoginHttp.uuid";
    c.send = sender<LoginHttp>([](LoginHttp* r) { r->sendUuidLogin("uu-1&x"); });
    c.path = "/capital-idm/api/user/simulateLoginByUUID";
    c.form = {{"uuid", "uu-1&x"}};
    all << c;

    c = RequestCase();
    c.name = "LoginVerifyHttp";
    logNamed(c, "LoginVerify");
    c.create = maker<LoginVerifyHttp>();
    c.send = sender<LoginVerifyHttp>([](LoginVerifyHttp* r) { r->sendVerifyCode("C1", "138&00"); });
    c.method = "POST";
    c.path = "/capital-idm/api/user/getVerifyCode";
    c.bodyKind = RequestCase::Body::Form;
    c.form = {{"companyCode", "C1"}, {"userName", "138&00"}, {"appId", "video_meeting"}, {"sendSms", "true"}};
    c.contentType = formType;
    // The header is expected to be the bare token, with no scheme word such as Bearer in front.
    c.authorization = serviceToken.toUtf8();
    c.goodReply = good(true);
    c.successText = "";
    // Differs from the good reply only by the quotes: the text "true" must not pass for the
    // boolean.
    c.wrongTypeReply = good("true");
    all << c;

    c = RequestCase();
    c.name = "LoginWxUrlHttp";
    logNamed(c, "LoginWxUrl");
    c.create = maker<LoginWxUrlHttp>();
    c.send = sender<LoginWxUrlHttp>([](LoginWxUrlHttp* r) { r->sendWxLoginUrl(); });
    c.method = "POST";
    c.path = "/capital-idm/api/user/getWeixinLoginUrl";
    c.bodyKind = RequestCase::Body::Form;
    c.form = {{"slightFlag", "videoMeeting"}};
    c.contentType = formType;
    c.goodReply = good(QJsonObject{{"weixinLoginUrl", "http://qr"}, {"uuid", "uuid-0123456789"}});
    c.successText = "";
    c.wrongTypeReply = good(true);
    all << c;

    c = RequestCase();
    c.name = "LoginWxBindingHttp";
    logNamed(c, "LoginWxBinding");
    c.create = maker<LoginWxBindingHttp>();
    c.send = sender<LoginWxBindingHttp>([](LoginWxBindingHttp* r) { r->sendBindingStatus("uu&1"); });
    c.method = "POST";
    c.path = "/capital-idm/api/user/getBindingStatus";
    c.bodyKind = RequestCase::Body::Form;
    c.form = {{"uuid", "uu&1"}};
    c.contentType = formType;
    c.goodReply = good(QJsonObject{{"bindingStatus", "2"}});
    // Here the status is handed on as it came, unlike the translated flag of LoginComVerifyHttp.
    c.successText = "2";
    c.wrongTypeReply = good("2");
    all << c;

    c = RequestCase();
    c.name = "ServiceTokenHttp";
    // This class spells its three log lines differently, so logNamed() does not fit.
    c.refusalLog = "ServiceToken error code:";
    c.timeoutLog = "service token error:";
    c.networkLog = "service token fail! error message =";
    c.create = maker<ServiceTokenHttp>();
    c.send = sender<ServiceTokenHttp>([](ServiceTokenHttp* r) { r->sendServiceToken(); });
    c.method = "POST";
    c.path = "/oauth/token";
    // A POST whose parameters all travel in the query; bodyKind is left at its default. The
    // client's id and secret come from the record that prepareRecord() fills.
    c.query = {{"grant_type", "client_credentials"},
               {"response_type", "token"},
               {"client_id", clientId},
               {"client_secret", clientSecret}};
    c.contentType = formType;
    // Written out by hand because this reply is no envelope: the token stands at the top level
    // beside success, not under result.
    c.goodReply = R"({"success":true,"access_token":"fresh-token","expires_in":7200})";
    c.successText = "";
    // Both types are swapped, a number for the token and a text for the lifetime, so neither may
    // be taken over.
    c.wrongTypeReply = R"({"success":true,"access_token":5,"expires_in":"7200"})";
    c.wrongTypeText = "";
    all << c;

    c = RequestCase();
    c.name = "ZQVersionHttp";
    logNamed(c, "ZQVersion");
    c.create = maker<ZQVersionHttp>();
    c.send = sender<ZQVersionHttp>([](ZQVersionHttp* r) { r->sendVersionCheck(); });
    c.method = "POST";
    c.path = "/capital-cloud-api/analyze/getLastVersion";
    c.bodyKind = RequestCase::Body::Form;
    // version is the record's versionNo, so this case also shows that prepareRecord() was run.
    c.form = {{"appType", "7"}, {"version", versionNo}};
    c.contentType = formType;
    c.goodReply = good(QJsonArray{QJsonObject{{"version", "2.0.0"}, {"updateContent", "x"}}});
    c.successText = "";
    // The bare object instead of a list with one entry.
    c.wrongTypeReply = good(QJsonObject{{"version", "2.0.0"}});
    c.wrongTypeText = "";
    all << c;

    c = RequestCase();
    c.name = "TmMtgQueryHttp";
    logNamed(c, "TmMtgQuery");
    c.create = maker<TmMtgQueryHttp>();
    c.send = sender<TmMtgQueryHttp>([](TmMtgQueryHttp* r) { r->send(tenant); });
    c.method = "POST";
    c.path = "/tencent-meeting/meeting/queryMeeting";
    c.query = {{"tenant_info", tenant}};
    c.contentType = formType;
    c.authorization = gatewayToken.toUtf8();
    c.goodReply = good(QJsonArray{QJsonObject{{"meetingCode", "123"}}});
    c.successText = R"([{"meetingCode":"123"}])";
    c.wrongTypeReply = good(QJsonValue::Null);
    // Whoever receives the list can still parse the answer: an unusable result comes out as an
    // empty array.
    c.wrongTypeText = "[]";
    all << c;

    c = RequestCase();
    c.name = "TmMtgQueryDHttp";
    logNamed(c, "TmMtgQueryD");
    c.create = maker<TmMtgQueryDHttp>();
    c.send = sender<TmMtgQueryDHttp>([](TmMtgQueryDHttp* r) { r->send(tenant, "123456789"); });
    c.method = "POST";
    c.path = "/tencent-meeting/meeting/queryMeetingDetail";
    // instanceId is not an argument of send(); the class adds it.
    c.query = {{"tenant_info", tenant}, {"meetingCode", "123456789"}, {"instanceId", "1"}};
    c.contentType = formType;
    c.authorization = gatewayToken.toUtf8();
    c.goodReply = good(QJsonObject{{"meetingInfoList", QJsonArray{QJsonObject{{"subject", "周会"}}}}});
    // Only the inner list is passed on, without the object around it.
    c.successText = R"([{"subject":"周会"}])";
    c.wrongTypeReply = good(QJsonObject{{"meetingInfoList", "none"}});
    c.wrongTypeText = "[]";
    all << c;

    c = RequestCase();
    c.name = "TmMtgCreateHttp";
    logNamed(c, "TmMtgCreate");
    c.create = maker<TmMtgCreateHttp>();
    c.send = sender<TmMtgCreateHttp>([](TmMtgCreateHttp* r) { r->send(tenant, R"({"subject":"周会&1"})"); });
    c.method = "POST";
    c.path = "/tencent-meeting/meeting/createMeeting";
    c.query = {{"tenant_info", tenant}};
    c.bodyKind = RequestCase::Body::Json;
    // The class must send the caller's JSON unchanged as UTF-8, including the & that would need
    // escaping in a form.
    c.json = QString(R"({"subject":"周会&1"})").toUtf8();
    c.contentType = jsonType;
    c.authorization = gatewayToken.toUtf8();
    c.goodReply = good(QJsonObject{{"meetingId", "m1"}});
    // The signal has a single text for all outcomes, so the class marks a success with a prefix in
    // front of the compact JSON.
    c.successText = R"(result:{"meetingId":"m1"})";
    c.wrongTypeReply = good(5);
    c.failure = RequestCase::Failure::PrefixedMessage;
    c.networkPrefixed = true;
    all << c;

    c = RequestCase();
    c.name = "TmMtgDeleteHttp";
    logNamed(c, "TmMtgDelete");
    c.create = maker<TmMtgDeleteHttp>();
    c.send = sender<TmMtgDeleteHttp>([](TmMtgDeleteHttp* r) { r->send(tenant, "m1,m2"); });
    c.method = "POST";
    c.path = "/tencent-meeting/meeting/deleteMeeting";
    // The list of codes is one value; its comma must not split it into two parameters.
    c.query = {{"tenant_info", tenant}, {"meetingCodes", "m1,m2"}};
    c.contentType = formType;
    c.authorization = gatewayToken.toUtf8();
    // A result of false is still a good reply: the envelope's success flag decides, and the
    // boolean only has to be a boolean.
    c.goodReply = good(false);
    c.successText = "";
    c.wrongTypeReply = good("true");
    all << c;

    c = RequestCase();
    c.name = "TmMtgInviteHttp";
    logNamed(c, "TmMtgInvite");
    c.create = maker<TmMtgInviteHttp>();
    c.send = sender<TmMtgInviteHttp>([](TmMtgInviteHttp* r) { r->send(tenant, "123456789"); });
    c.method = "POST";
    c.path = "/tencent-meeting/meeting/invitationMessage";
    c.query = {{"tenant_info", tenant}, {"meetingCode", "123456789"}};
    c.contentType = formType;
    c.authorization = gatewayToken.toUtf8();
    c.goodReply = good(QJsonObject{{"subject", "邀请"}});
    c.successText = R"(info:{"subject":"邀请"})";
    c.wrongTypeReply = good(QJsonArray{1});
    // The prefix stays even when the result is no object; an empty object takes its place.
    c.wrongTypeText = "info:{}";
    c.failure = RequestCase::Failure::PrefixedMessage;
    c.networkPrefixed = true;
    all << c;

    c = RequestCase();
    c.name = "TmMtgMaxPeopleHttp";
    logNamed(c, "TmMtgMaxPeople");
    c.create = maker<TmMtgMaxPeopleHttp>();
    c.send = sender<TmMtgMaxPeopleHttp>([](TmMtgMaxPeopleHttp* r) { r->send(tenant); });
    c.method = "GET";
    c.path = "/tencent-meeting/meeting/getMeetingMaxPeople";
    // This GET carries the gateway token as a parameter, so no authorization header is set for the
    // case.
    c.query = {{"access_token", gatewayToken}, {"tenant_info", tenant}};
    c.contentType = formType;
    c.goodReply = good(300);
    c.successText = "result:300";
    // A number in quotes is not accepted as a number.
    c.wrongTypeReply = good("500");
    c.failure = RequestCase::Failure::PrefixedMessage;
    c.networkPrefixed = true;
    all << c;

    c = RequestCase();
    c.name = "TmMtgNickChangeHttp";
    logNamed(c, "TmMtgNickChange");
    c.create = maker<TmMtgNickChangeHttp>();
    c.send = sender<TmMtgNickChangeHttp>([](TmMtgNickChangeHttp* r) { r->send(tenant, "新名字&x=1+%"); });
    c.method = "POST";
    c.path = "/tencent-meeting/user/modifyUserName";
    c.query = {{"tenant_info", tenant}};
    c.bodyKind = RequestCase::Body::Form;
    // The nickname goes into the form while the tenant goes into the query, so the encoding of
    // both places is tested in one request.
    c.form = {{"userName", "新名字&x=1+%"}};
    c.contentType = formType;
    c.authorization = gatewayToken.toUtf8();
    c.goodReply = good(true);
    c.successText = "";
    c.wrongTypeReply = good(QJsonObject());
    all << c;

    c = RequestCase();
    c.name = "TmMtgSummaryHttp";
    logNamed(c, "TmMtgSummary");
    c.create = maker<TmMtgSummaryHttp>();
    c.send = sender<TmMtgSummaryHttp>([](TmMtgSummaryHttp* r) { r->send("123456789"); });
    c.method = "GET";
    c.path = "/tencent-meeting/meeting/meetingSummary";
    // This call takes the service token, whereas the other meeting calls above use the gateway
    // token.
    c.query = {{"meetingCode", "123456789"}, {"access_token", serviceToken}};
    c.contentType = formType;
    c.goodReply = good(QJsonObject{{"meetingId", "m1"}, {"meetingType", "1"}, {"joinUrl", "http://j"}});
    c.successText = "";
    c.wrongTypeReply = good("m1");
    c.wrongTypeText = "";
    c.failure = RequestCase::Failure::PrefixedMessage;
    c.networkPrefixed = true;
    all << c;

    c = RequestCase();
    c.name = "TmPhoneVerifyHttp";
    logNamed(c, "TmPhoneVerify");
    c.create = maker<TmPhoneVerifyHttp>();
    c.send = sender<TmPhoneVerifyHttp>([](TmPhoneVerifyHttp* r) { r->send("13800000000", "+86"); });
    c.method = "GET";
    c.path = "/tencent-meeting/user/getVerifyCode";
    // The + of the country code has to be sent as %2B; sent as it is, it would be read as a space
    // and arrive as " 86".
    c.query = {{"access_token", serviceToken}, {"telephone", "13800000000"}, {"mobileCountryCode", "+86"}};
    c.contentType = formType;
    c.goodReply = good(true);
    c.successText = "";
    // The number 1 must not pass for true.
    c.wrongTypeReply = good(1);
    all << c;

    c = RequestCase();
    c.name = "TmSDKInfoHttp";
    // The log name of this class keeps its Http ending, unlike those of the other cases.
    logNamed(c, "TmSDKInfoHttp");
    c.create = maker<TmSDKInfoHttp>();
    c.send = sender<TmSDKInfoHttp>([](TmSDKInfoHttp* r) { r->send(); });
    c.method = "GET";
    c.path = "/tencent-meeting/user/sdkInit";
    c.query = {{"access_token", serviceToken}};
    c.contentType = formType;
    c.goodReply = good(QJsonObject{{"sdkId", "sdk1"}, {"sdkToken", "st"}, {"ssoUrl", "http://sso"}});
    c.successText = "";
    c.wrongTypeReply = good(QJsonArray());
    c.wrongTypeText = "";
    c.failure = RequestCase::Failure::PrefixedMessage;
    c.networkPrefixed = true;
    all << c;

    c = RequestCase();
    c.name = "TmTokenHttp";
    logNamed(c, "TmToken");
    c.create = maker<TmTokenHttp>();
    c.send = sender<TmTokenHttp>([](TmTokenHttp* r) { r->sendUserToken(tenant, "13800000000", "+86", ""); });
    c.method = "POST";
    c.path = "/tencent-meeting/user/token";
    c.query = {{"tenant_info", tenant}};
    c.bodyKind = RequestCase::Body::Json;
    // The tenant goes into the query and only the person's data into the body; accountType "1" is
    // added by the class, and the guest call below has "2".
    c.json = R"({"accountType":"1","telephone":"13800000000","mobileCountryCode":"+86"})";
    c.contentType = jsonType;
    c.authorization = gatewayToken.toUtf8();
    c.goodReply = good(QJsonObject{{"sdkId", "sdk1"}, {"loginStatus", 1}});
    c.successText = "";
    c.wrongTypeReply = good("sdk1");
    // The screens waiting on the token must hear that its answer was unusable.
    c.wrongTypeText = QStringLiteral("服务返回的数据无法识别，请稍后再试");
    // A reply that is no JSON at all must reach the screens with the same text.
    c.notJsonText = c.wrongTypeText;
    all << c;

    // Not reset on purpose: the method, path, headers and replies of the user token case above are
    // kept, and only what differs for a guest is replaced.
    c.name = "TmTokenHttp.guest";
    c.send = sender<TmTokenHttp>(
        [](TmTokenHttp* r) { r->sendGuestToken(serialNo, "123456789", "张三\"&", "", "", "9&9"); });
    c.query = {{"access_token", serviceToken}};
    // The quote in the nickname must be escaped in the JSON, or it would end the text early; the &
    // stays as it is, because this is no form.
    c.json =
        QString(
            R"({"accountType":"2","serialNo":"SN-0001","meetingCode":"123456789","nickName":"张三\"&","verifyCode":"9&9"})")
            .toUtf8();
    // Drops the gateway token inherited from the case above; a guest's request carries the service
    // token in the query instead.
    c.authorization.clear();
    all << c;

    c = RequestCase();
    c.name = "ActMtgDetailHttp";
    logNamed(c, "ActMtgDetail");
    c.create = maker<ActMtgDetailHttp>();
    c.send = sender<ActMtgDetailHttp>([](ActMtgDetailHttp* r) { r->send("m1,m2"); });
    c.method = "POST";
    c.path = "/interact/activityManageApi/getActivityInfoByMeetingIds";
    c.bodyKind = RequestCase::Body::Form;
    c.form = {{"meetingIds", "m1,m2"}};
    c.contentType = formType;
    c.authorization = serviceToken.toUtf8();
    c.goodReply = good(QJsonArray{QJsonObject{{"id", "a"}}, QJsonObject{{"id", "b"}}});
    // The reply has two activities and only the first is expected in the signal.
    c.successText = R"({"id":"a"})";
    c.wrongTypeReply = good(QJsonObject{{"id", "a"}});
    // An object where a list belongs is not taken as the single activity, even though it looks
    // like one.
    c.wrongTypeText = "{}";
    all << c;

    c = RequestCase();
    c.name = "ActivityApproveHttp";
    logNamed(c, "ActivityApprove");
    c.create = maker<ActivityApproveHttp>();
    c.send = sender<ActivityApproveHttp>([](ActivityApproveHttp* r) { r->send("m1", "13800000000", "+86"); });
    c.method = "POST";
    c.path = "/tencent-meeting/activity/checkActivityApprove";
    c.bodyKind = RequestCase::Body::Json;
    c.json = R"({"meetingId":"m1","telephone":"13800000000","mobileCountryCode":"+86"})";
    c.contentType = jsonType;
    c.authorization = serviceToken.toUtf8();
    // Admission is a success without any code, as the platform sends it.
    c.goodReply = envelope(true, QJsonValue::Null, "", "");
    c.successText = "";
    c.wrongTypeReply = envelope(true, "anything", "", "");
    c.wrongTypeText = "";
    // A refusal by this class is expected to come through as its code, not as a message.
    c.failure = RequestCase::Failure::Code;
    c.networkPrefixed = true;
    all << c;

    return all;
}

// Names must be unique, because the first match wins.
const RequestCase& find(const QString& name)
{
    // Built on the first call and kept until the program ends, so the returned references stay
    // valid.
    static const QVector<RequestCase> all = cases();
    for (const RequestCase& c : all)
        if (c.name == name)
            return c;
    // A mistyped name ends the test program here with the name in the message; the return below
    // only gives the function a value on every path.
    qFatal("no request case %s", qPrintable(name));
    return all.first();
}

// Lets a test name a text of the record as a string. The record must exist, so prepareRecord()
// comes first. The result refers to the live record, so writing to it changes what the request
// classes read.
QString& field(const QString& name)
{
    // Holds pointers to members and not addresses, so one table serves whichever record baseValues
    // points to at the time of the call. A new text field can be reached only after it is added
    // here.
    static const QMap<QString, QString BaseValues::*> members{
        {"versionName", &BaseValues::versionName},
        {"versionNo", &BaseValues::versionNo},
        {"clientId", &BaseValues::clientId},
        {"clientSecret", &BaseValues::clientSecret},
        {"serviceUrl", &BaseValues::serviceUrl},
        {"serviceVmUrl", &BaseValues::serviceVmUrl},
        {"cloudUrl", &BaseValues::cloudUrl},
        {"idmUrl", &BaseValues::idmUrl},
        {"guideUrl", &BaseValues::guideUrl},
        {"updateUrl", &BaseValues::updateUrl},
        {"updateExplain", &BaseValues::updateExplain},
        {"serialNo", &BaseValues::serialNo},
        {"wmNickname", &BaseValues::wmNickname},
        {"meetingHistory", &BaseValues::meetingHistory},
        {"autoLogin", &BaseValues::autoLogin},
        {"rememberPassword", &BaseValues::rememberPassword},
        {"loginCompanyCode", &BaseValues::loginCompanyCode},
        {"loginUserName", &BaseValues::loginUserName},
        {"loginPassword", &BaseValues::loginPassword},
        {"phoneCompanyCode", &BaseValues::phoneCompanyCode},
        {"phoneUserName", &BaseValues::phoneUserName},
        {"phoneTelephone", &BaseValues::phoneTelephone},
        {"linkCompanyCode", &BaseValues::linkCompanyCode},
        {"linkUserName", &BaseValues::linkUserName},
        {"wxOpenId", &BaseValues::wxOpenId},
        {"wxUid", &BaseValues::wxUid},
        {"wxUnionId", &BaseValues::wxUnionId},
        {"micOn", &BaseValues::micOn},
        {"cameraOn", &BaseValues::cameraOn},
        {"serviceAccessToken", &BaseValues::serviceAccessToken},
        {"gatewayAccessToken", &BaseValues::gatewayAccessToken},
        {"wxLoginUrl", &BaseValues::wxLoginUrl},
        {"wxLoginUuid", &BaseValues::wxLoginUuid},
        {"sdkId", &BaseValues::sdkId},
        {"sdkToken", &BaseValues::sdkToken},
        {"ssoUrl", &BaseValues::ssoUrl},
        {"idToken", &BaseValues::idToken},
        {"meetingName", &BaseValues::meetingName},
        {"loginStatus", &BaseValues::loginStatus},
        {"tmUserId", &BaseValues::tmUserId},
        {"companyCode", &BaseValues::companyCode},
        {"joinMeetingCode", &BaseValues::joinMeetingCode},
        {"currentMeetingCode", &BaseValues::currentMeetingCode},
        {"newVersion", &BaseValues::newVersion},
        {"updateContent", &BaseValues::updateContent},
        {"summaryJoinUrl", &BaseValues::summaryJoinUrl},
        {"summaryMeetingId", &BaseValues::summaryMeetingId},
        {"summaryMeetingType", &BaseValues::summaryMeetingType},
        {"activityShortUrl", &BaseValues::activityShortUrl},
        {"signatureUrl", &BaseValues::signatureUrl},
        {"signatureId", &BaseValues::signatureId},
        {"userName", &BaseValues::userName},
        {"personName", &BaseValues::personName},
        {"tmPersonName", &BaseValues::tmPersonName},
        {"gatewayTenantInfo", &BaseValues::gatewayTenantInfo},
        {"accessToken", &BaseValues::accessToken},
        {"refreshToken", &BaseValues::refreshToken},
        {"loginResult", &BaseValues::loginResult},
        {"phone", &BaseValues::phone},
        {"enterpriseApiUrl", &BaseValues::enterpriseApiUrl},
        {"mobileCountryCode", &BaseValues::mobileCountryCode}};
    const auto it = members.constFind(name);
    // An unknown name stops the program at once instead of handing out some other field.
    if (it == members.constEnd())
        qFatal("no text field %s in the record", qPrintable(name));
    return baseValues->*(it.value());
}

// Finds the one signal a request class declares for its result, in the form that string-based
// connects and QSignalSpy take. An empty answer means that the object does not follow the pattern
// of exactly one signal with one QString named result.
QByteArray resultSignal(const QObject* request)
{
    const QMetaObject* meta = request->metaObject();
    QByteArray found;
    // Starting at methodOffset() leaves out inherited signals, such as QObject's destroyed(),
    // which would otherwise count as a second one.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Signal)
            continue;
        if (!found.isEmpty())
            return QByteArray(); // more than one signal: not a request class
        // moc records parameter names, so renaming the parameter in a class's header is enough to
        // have it turned down here.
        if (m.parameterCount() != 1 || m.parameterType(0) != QMetaType::QString ||
            m.parameterNames().value(0) != "result")
            return QByteArray();
        // The "2" is the mark that Qt's SIGNAL() macro puts in front: a signal done(QString)
        // becomes "2done(QString)".
        found = "2" + m.methodSignature();
    }
    return found;
}

} // namespace catalog
