#include "tmmtgnickchangehttp.h"

#include "basevalues.h"

TmMtgNickChangeHttp::TmMtgNickChangeHttp(QObject* parent) : HttpHelper(parent) {}

void TmMtgNickChangeHttp::send(const QString& tenantInfo, const QString& userName)
{
    post(baseValues->serviceUrl + QStringLiteral("tencent-meeting/user/modifyUserName?tenant_info=")
             + queryValue(tenantInfo),
         baseValues->gatewayAccessToken, "userName=" + formValue(userName));
}

void TmMtgNickChangeHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmMtgNickChange error code:",
                                         "TmMtgNickChange error:", "TmMtgNickChange error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendTmMtgNickChangeResultSignal(text); }))
        return;
    if (r.result.isBool())
        emit sendTmMtgNickChangeResultSignal(QString());
}
