#include "logincomverifyhttp.h"

#include "basevalues.h"

LoginComVerifyHttp::LoginComVerifyHttp(QObject* parent) : HttpHelper(parent) {}

void LoginComVerifyHttp::sendComVerify(const QString& companyCode)
{
    post(baseValues->cloudUrl + QStringLiteral("application/portCloudApplication"),
         "companyCode=" + formValue(companyCode));
}

void LoginComVerifyHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "LoginComVerify error code:",
                                         "LoginComVerify error:", "LoginComVerify error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendComVerifyResultSignal(text); }))
        return;
    const QString ipoFlag = r.result.toObject().value(QStringLiteral("ipoFlag")).toString();
    if (ipoFlag == QLatin1String("8"))
        emit sendComVerifyResultSignal(QStringLiteral("3"));
    else if (ipoFlag == QLatin1String("2") || ipoFlag == QLatin1String("4") || ipoFlag == QLatin1String("7"))
        emit sendComVerifyResultSignal(QStringLiteral("2"));
    else
        emit sendComVerifyResultSignal(QStringLiteral("1"));
}
