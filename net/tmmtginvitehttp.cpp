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
    switch (r.kind) {
    case ReplyKind::NotJson:
        return;
    case ReplyKind::Failure:
        emit sendTmMtgInviteResultSignal(QStringLiteral("error:") + r.errorMsg);
        return;
    case ReplyKind::TimedOut:
        emit sendTmMtgInviteResultSignal(timeoutResult());
        return;
    case ReplyKind::NetworkError:
        emit sendTmMtgInviteResultSignal(QStringLiteral("error:") + r.errorName);
        return;
    case ReplyKind::Success:
        break;
    }
    emit sendTmMtgInviteResultSignal(QStringLiteral("info:") + compactJson(r.result.toObject()));
}
