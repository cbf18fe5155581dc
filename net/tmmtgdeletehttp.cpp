#include "tmmtgdeletehttp.h"

#include "basevalues.h"

TmMtgDeleteHttp::TmMtgDeleteHttp(QObject* parent) : HttpHelper(parent, LogLines::named("TmMtgDelete")) {}

void TmMtgDeleteHttp::send(const QString& tenantInfo, const QString& meetingCodes)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/deleteMeeting?tenant_info=") +
             queryValue(tenantInfo) + QStringLiteral("&meetingCodes=") + queryValue(meetingCodes),
         baseValues->gatewayAccessToken, QByteArray());
}

void TmMtgDeleteHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    if (result.isBool())
        emit sendTmMtgDeleteResultSignal(QString());
}
