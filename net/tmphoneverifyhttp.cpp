#include "tmphoneverifyhttp.h"

#include "basevalues.h"

TmPhoneVerifyHttp::TmPhoneVerifyHttp(QObject* parent) : HttpHelper(parent) {}

void TmPhoneVerifyHttp::send(const QString& telephone, const QString& mobileCountryCode)
{
    get(baseValues->serviceUrl + QStringLiteral("tencent-meeting/user/getVerifyCode?access_token=")
        + queryValue(baseValues->serviceAccessToken) + QStringLiteral("&telephone=")
        + queryValue(telephone) + QStringLiteral("&mobileCountryCode=")
        + queryValue(mobileCountryCode));
}

void TmPhoneVerifyHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmPhoneVerify error code:",
                                         "TmPhoneVerify error:", "TmPhoneVerify error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendTmPhoneVerifyResultSignal(text); }))
        return;
    if (r.result.isBool())
        emit sendTmPhoneVerifyResultSignal(QString());
}
