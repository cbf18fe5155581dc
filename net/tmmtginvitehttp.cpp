#include "tmmtginvitehttp.h"

#include "basevalues.h"

TmMtgInviteHttp::TmMtgInviteHttp(QObject* parent) : HttpHelper(parent) {}

void TmMtgInviteHttp::send(const QString& tenantInfo, const QString& meetingCode)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/invitationMessage?tenant_info=")
             + queryValue(tenantInfo) + QStringLiteral("&meetingCode=") + queryValue(meetingCode),
         baseValues->gatewayAccessToken, QByteArray());
}

void TmMtgInviteHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmMtgInvite error code:",
                                         "TmMtgInvite error:", "TmMtgInvite error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendTmMtgInviteResultSignal(text); }, QStringLiteral("error:")))
        return;
    emit sendTmMtgInviteResultSignal(QStringLiteral("info:") + compactJson(r.result.toObject()));
}
