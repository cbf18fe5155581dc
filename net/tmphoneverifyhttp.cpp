/*
 * Requests a verification code with a GET whose parameters are all encoded into the URL, and
 * reports a boolean "result" as an empty text.
 */
#include "tmphoneverifyhttp.h"

#include "basevalues.h"

TmPhoneVerifyHttp::TmPhoneVerifyHttp(QObject* parent) : HttpHelper(parent, LogLines::named("TmPhoneVerify"))
{
}

void TmPhoneVerifyHttp::send(const QString& telephone, const QString& mobileCountryCode)
{
    get(baseValues->serviceUrl + QStringLiteral("tencent-meeting/user/getVerifyCode?access_token=") +
        queryValue(baseValues->serviceAccessToken) + QStringLiteral("&telephone=") + queryValue(telephone) +
        QStringLiteral("&mobileCountryCode=") + queryValue(mobileCountryCode));
}

void TmPhoneVerifyHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    // The type alone decides: true and false both emit, a string or a missing "result" does not.
    if (result.isBool())
        emit sendTmPhoneVerifyResultSignal(QString());
}
