/*
 * Posts a detail query whose parameters all travel in the URL, then passes the meeting list inside
 * "result" on as JSON text.
 */
#include "tmmtgquerydhttp.h"

#include <QJsonArray>

#include "basevalues.h"

TmMtgQueryDHttp::TmMtgQueryDHttp(QObject* parent) : HttpHelper(parent, LogLines::named("TmMtgQueryD")) {}

void TmMtgQueryDHttp::send(const QString& tenantInfo, const QString& meetingCode)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/queryMeetingDetail?tenant_info=") +
             queryValue(tenantInfo) + QStringLiteral("&meetingCode=") + queryValue(meetingCode) +
             QStringLiteral("&instanceId=1"),
         baseValues->gatewayAccessToken, QByteArray());
}

void TmMtgQueryDHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    // toObject() and toArray() turn a wrong or missing type into an empty value, so such an answer
    // ends as "[]" rather than as an error.
    const QJsonArray list = result.toObject().value(QStringLiteral("meetingInfoList")).toArray();
    emit sendTmMtgQueryDResultSignal(compactJson(list));
}
