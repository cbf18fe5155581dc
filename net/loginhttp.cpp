#include "loginhttp.h"

#include "basevalues.h"

namespace {
const QByteArray appId("appId=video_meeting");

QString withoutApi(QString url)
{
    return url.remove(QStringLiteral("api/"), Qt::CaseSensitive);
}
} // namespace

LoginHttp::LoginHttp(QObject* parent) : HttpHelper(parent, LogLines::named("Login")) {}

void LoginHttp::sendAccountLogin(const QString& companyCode, const QString& userName, const QString& password,
                                 int loginType)
{
    postLoginByType("2", companyCode, {"userName", userName}, {"password", password}, loginType);
}

void LoginHttp::sendPhoneLogin(const QString& companyCode, const QString& mobile, const QString& verifyCode,
                               int loginType)
{
    postLoginByType("1", companyCode, {"mobile", mobile}, {"verifyCode", verifyCode}, loginType);
}

void LoginHttp::postLoginByType(const char* type, const QString& companyCode, const Credential& who,
                                const Credential& proof, int loginType)
{
    const QByteArray body = "type=" + QByteArray(type) + '&' + appId +
                            "&companyCode=" + formValue(companyCode) + '&' + who.first + '=' +
                            formValue(who.second) + '&' + proof.first + '=' + formValue(proof.second) +
                            "&loginType=" + QByteArray::number(loginType);
    post(baseValues->idmUrl + QStringLiteral("api/user/loginByType"), body);
}

void LoginHttp::sendSimulateLogin(const QString& companyCode, const QString& userId, const QString& ticket)
{
    QByteArray body = appId + "&companyCode=" + formValue(companyCode) + "&userId=" + formValue(userId);
    if (!ticket.isEmpty())
        body += "&ticket=" + formValue(ticket);
    post(baseValues->idmUrl + QStringLiteral("api/user/simulateLogin"), body);
}

void LoginHttp::sendOpenIdLogin(const QString& openId, const QString& uid, const QString& unionId)
{
    // The service spells the key "unionid" here, while its reply says "unionId".
    const QByteArray body = "openId=" + formValue(openId) + "&uid=" + formValue(uid) +
                            "&unionid=" + formValue(unionId) + "&loginImei=pc&" + appId;
    post(baseValues->idmUrl + QStringLiteral("api/user/autoLoginByOpenIdForMobile"), body);
}

void LoginHttp::sendUuidLogin(const QString& uuid)
{
    post(baseValues->idmUrl + QStringLiteral("api/user/simulateLoginByUUID"), "uuid=" + formValue(uuid));
}

void LoginHttp::onSuccess(const QJsonValue& answer, const QJsonObject&)
{
    if (!answer.isObject())
        return;
    const QJsonObject result = answer.toObject();
    auto text = [&result](const char* key) { return result.value(QLatin1String(key)).toString(); };

    baseValues->loginResult = compactJson(result);

    const QString zqUserName = text("zqUserName");
    const QString nickName = text("nickName");
    const QString interfaceUrl = text("interfaceUrl");
    const QString userMobile = text("userMobile");
    const QString personName = text("personName");
    const QString countryCode = text("internationalTelephoneCode");

    if (!zqUserName.isEmpty())
        baseValues->userName = zqUserName;
    else if (!nickName.isEmpty())
        baseValues->userName = nickName;
    else
        baseValues->userName = text("userName");

    baseValues->personName = personName.isEmpty() ? nickName : personName;
    baseValues->enterpriseApiUrl =
        withoutApi(interfaceUrl.isEmpty() ? text("enterpriseApiUrl") : interfaceUrl);
    baseValues->phone = userMobile.isEmpty() ? text("mobile") : userMobile;
    baseValues->mobileCountryCode = countryCode.isEmpty() ? QStringLiteral("+86") : countryCode;
    baseValues->companyCode = text("companyCode");

    const QJsonObject bindCompanyInfo = result.value(QStringLiteral("bindCompanyInfo")).toObject();
    if (!bindCompanyInfo.isEmpty()) {
        baseValues->accessToken = bindCompanyInfo.value(QStringLiteral("accessToken")).toString();
        baseValues->refreshToken = bindCompanyInfo.value(QStringLiteral("refreshToken")).toString();
        if (baseValues->enterpriseApiUrl.isEmpty())
            baseValues->enterpriseApiUrl =
                withoutApi(bindCompanyInfo.value(QStringLiteral("interfaceUrl")).toString());
        baseValues->companyCode = bindCompanyInfo.value(QStringLiteral("companyCode")).toString();
    } else {
        baseValues->accessToken = text("accessToken");
        baseValues->refreshToken = text("refreshToken");
    }

    baseValues->gatewayTenantInfo = text("gateway_tenant_info");
    baseValues->gatewayAccessToken = text("gateway_access_token");

    // An empty WeChat identity in the reply must not wipe the remembered one.
    const QString openId = text("openId");
    const QString uid = text("uid");
    const QString unionId = text("unionId");
    if (!openId.isEmpty())
        baseValues->wxOpenId = openId;
    if (!uid.isEmpty())
        baseValues->wxUid = uid;
    if (!unionId.isEmpty())
        baseValues->wxUnionId = unionId;

    emit sendLoginResultSignal(QString());
}
