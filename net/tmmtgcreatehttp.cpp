#include "tmmtgcreatehttp.h"

#include "basevalues.h"

TmMtgCreateHttp::TmMtgCreateHttp(QObject* parent) : HttpHelper(parent) {}

void TmMtgCreateHttp::send(const QString& tenantInfo, const QString& body)
{
    postJson(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/createMeeting?tenant_info=")
                 + queryValue(tenantInfo),
             baseValues->gatewayAccessToken, body.toUtf8());
}

void TmMtgCreateHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmMtgCreate error code:",
                                         "TmMtgCreate error:", "TmMtgCreate error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendTmMtgCreateResultSignal(text); }, QStringLiteral("error:")))
        return;
    if (r.result.isObject())
        emit sendTmMtgCreateResultSignal(QStringLiteral("result:") + compactJson(r.result.toObject()));
    else if (r.result.isString())
        emit sendTmMtgCreateResultSignal(QStringLiteral("result:") + r.result.toString());
}
