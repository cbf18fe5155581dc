/*
 * Posts the meeting list query and hands the reply on twice: as signal text and as a parsed array
 * that is readable during the signal.
 */
#include "tmmtgqueryhttp.h"

#include <QJsonArray>

#include "basevalues.h"

TmMtgQueryHttp::TmMtgQueryHttp(QObject* parent) : HttpHelper(parent, LogLines::named("TmMtgQuery")) {}

void TmMtgQueryHttp::send(const QString& tenantInfo)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/queryMeeting?tenant_info=") +
             queryValue(tenantInfo),
         baseValues->gatewayAccessToken, QByteArray());
}

void TmMtgQueryHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    // The array and flag are set before the emit and cleared after it, so only directly connected
    // slots find them filled.
    m_lastMeetings = result.toArray();
    m_deliveringMeetings = true;
    emit sendTmMtgQueryResultSignal(m_textForSuccess ? compactJson(m_lastMeetings) : QStringLiteral(""));
    m_deliveringMeetings = false;
    m_lastMeetings = QJsonArray();
}
