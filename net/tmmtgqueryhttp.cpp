#include "tmmtgqueryhttp.h"

#include <QJsonArray>

#include "basevalues.h"

TmMtgQueryHttp::TmMtgQueryHttp(QObject* parent) : HttpHelper(parent) {}

void TmMtgQueryHttp::send(const QString& tenantInfo)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/queryMeeting?tenant_info=")
             + queryValue(tenantInfo),
         baseValues->gatewayAccessToken, QByteArray());
}

void TmMtgQueryHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmMtgQuery error code:",
                                         "TmMtgQuery error:", "TmMtgQuery error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendTmMtgQueryResultSignal(text); }))
        return;
    m_lastMeetings = r.result.toArray();
    m_deliveringMeetings = true;
    emit sendTmMtgQueryResultSignal(m_textForSuccess ? compactJson(m_lastMeetings) : QStringLiteral(""));
    m_deliveringMeetings = false;
    m_lastMeetings = QJsonArray();
}
