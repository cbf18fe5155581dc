#include "tmmtginvitehttp.h"

#include "basevalues.h"

TmMtgInviteHttp::TmMtgInviteHttp(QObject* parent)
    : HttpHelper(parent, LogLines::named("TmMtgInvite"), FailureTexts::ErrorPrefixed)
{
}

void TmMtgInviteHttp::send(const QString& tenantInfo, const QString& meetingCode)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/invitationMessage?tenant_info=") +
             queryValue(tenantInfo) + QStringLiteral("&meetingCode=") + queryValue(meetingCode),
         baseValues->gatewayAccessToken, QByteArray());
}

void TmMtgInviteHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    emit sendTmMtgInviteResultSignal(QStringLiteral("info:") + compactJson(result.toObject()));
}
