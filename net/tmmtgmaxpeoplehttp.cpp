#include "tmmtgmaxpeoplehttp.h"

#include "basevalues.h"

TmMtgMaxPeopleHttp::TmMtgMaxPeopleHttp(QObject* parent) : HttpHelper(parent) {}

void TmMtgMaxPeopleHttp::send(const QString& tenantInfo)
{
    get(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/getMeetingMaxPeople?access_token=")
        + queryValue(baseValues->gatewayAccessToken) + QStringLiteral("&tenant_info=")
        + queryValue(tenantInfo));
}

void TmMtgMaxPeopleHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmMtgMaxPeople error code:",
                                         "TmMtgMaxPeople error:", "TmMtgMaxPeople error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendTmMtgMaxPeopleResultSignal(text); }, QStringLiteral("error:")))
        return;
    if (r.result.isDouble())
        emit sendTmMtgMaxPeopleResultSignal(QStringLiteral("result:")
                                            + QString::number(r.result.toDouble(), 'g', 6));
}
