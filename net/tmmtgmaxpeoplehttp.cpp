#include "tmmtgmaxpeoplehttp.h"

#include "basevalues.h"

TmMtgMaxPeopleHttp::TmMtgMaxPeopleHttp(QObject* parent)
    : HttpHelper(parent, LogLines::named("TmMtgMaxPeople"), FailureTexts::ErrorPrefixed)
{
}

void TmMtgMaxPeopleHttp::send(const QString& tenantInfo)
{
    get(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/getMeetingMaxPeople?access_token=") +
        queryValue(baseValues->gatewayAccessToken) + QStringLiteral("&tenant_info=") +
        queryValue(tenantInfo));
}

void TmMtgMaxPeopleHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    if (result.isDouble())
        emit sendTmMtgMaxPeopleResultSignal(QStringLiteral("result:") +
                                            QString::number(result.toDouble(), 'g', 6));
}
