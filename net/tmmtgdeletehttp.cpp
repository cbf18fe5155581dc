#include "tmmtgdeletehttp.h"

#include "basevalues.h"

TmMtgDeleteHttp::TmMtgDeleteHttp(QObject* parent) : HttpHelper(parent) {}

void TmMtgDeleteHttp::send(const QString& tenantInfo, const QString& meetingCodes)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/deleteMeeting?tenant_info=")
             + queryValue(tenantInfo) + QStringLiteral("&meetingCodes=") + queryValue(meetingCodes),
         baseValues->gatewayAccessToken, QByteArray());
}

void TmMtgDeleteHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmMtgDelete error code:",
                                         "TmMtgDelete error:", "TmMtgDelete error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendTmMtgDeleteResultSignal(text); }))
        return;
    if (r.result.isBool())
        emit sendTmMtgDeleteResultSignal(QString());
}
