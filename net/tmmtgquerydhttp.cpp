#include "tmmtgquerydhttp.h"

#include <QJsonArray>

#include "basevalues.h"

TmMtgQueryDHttp::TmMtgQueryDHttp(QObject* parent) : HttpHelper(parent) {}

void TmMtgQueryDHttp::send(const QString& tenantInfo, const QString& meetingCode)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/queryMeetingDetail?tenant_info=")
             + queryValue(tenantInfo) + QStringLiteral("&meetingCode=") + queryValue(meetingCode)
             + QStringLiteral("&instanceId=1"),
         baseValues->gatewayAccessToken, QByteArray());
}

void TmMtgQueryDHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmMtgQueryD error code:",
                                         "TmMtgQueryD error:", "TmMtgQueryD error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendTmMtgQueryDResultSignal(text); }))
        return;
    const QJsonArray list = r.result.toObject().value(QStringLiteral("meetingInfoList")).toArray();
    emit sendTmMtgQueryDResultSignal(compactJson(list));
}
