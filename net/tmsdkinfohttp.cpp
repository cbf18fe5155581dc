/*
 * Fetches the SDK credentials with the service token; the constructor's mapping names the
 * BaseValues fields they go to, and the signal carries no data.
 */
#include "tmsdkinfohttp.h"

#include "basevalues.h"

TmSDKInfoHttp::TmSDKInfoHttp(QObject* parent)
    : HttpHelper(parent, LogLines::named("TmSDKInfoHttp"), FailureTexts::ErrorPrefixed)
{
    mirrorResultTexts({{&BaseValues::sdkId, "sdkId"},
                       {&BaseValues::sdkToken, "sdkToken"},
                       {&BaseValues::ssoUrl, "ssoUrl"}});
}

void TmSDKInfoHttp::send()
{
    get(baseValues->serviceUrl + QStringLiteral("tencent-meeting/user/sdkInit?access_token=") +
        queryValue(baseValues->serviceAccessToken));
}

void TmSDKInfoHttp::onSuccess(const QJsonValue&, const QJsonObject&)
{
    // Receivers read the credentials from baseValues, as the empty text only says that they
    // arrived.
    emit sendTmSdkInfoResultSignal(QString());
}
