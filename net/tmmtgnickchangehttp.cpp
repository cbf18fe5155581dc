/*
 * Posts a rename request through HttpHelper and turns a boolean "result" into an empty-text
 * signal. The tenant goes into the URL and the new name into the form body, each through its own
 * encoder.
 */
#include "tmmtgnickchangehttp.h"

#include "basevalues.h"

TmMtgNickChangeHttp::TmMtgNickChangeHttp(QObject* parent)
    : HttpHelper(parent, LogLines::named("TmMtgNickChange"))
{
}

void TmMtgNickChangeHttp::send(const QString& tenantInfo, const QString& userName)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/user/modifyUserName?tenant_info=") +
             queryValue(tenantInfo),
         baseValues->gatewayAccessToken, "userName=" + formValue(userName));
}

void TmMtgNickChangeHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    // Only the type is tested, so false emits the same empty text as true.
    if (result.isBool())
        emit sendTmMtgNickChangeResultSignal(QString());
}
