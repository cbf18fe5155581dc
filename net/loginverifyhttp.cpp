#include "loginverifyhttp.h"

#include "basevalues.h"

LoginVerifyHttp::LoginVerifyHttp(QObject* parent) : HttpHelper(parent, LogLines::named("LoginVerify")) {}

void LoginVerifyHttp::sendVerifyCode(const QString& companyCode, const QString& userName)
{
    const QByteArray body = "companyCode=" + formValue(companyCode) + "&userName=" + formValue(userName) +
                            "&appId=video_meeting&sendSms=true";
    post(baseValues->idmUrl + QStringLiteral("api/user/getVerifyCode"), baseValues->serviceAccessToken, body);
}

void LoginVerifyHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    if (result.isBool())
        emit sendLoginVerifyResultSignal(QString());
}
