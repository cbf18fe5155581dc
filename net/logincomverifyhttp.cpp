#include "logincomverifyhttp.h"

#include "basevalues.h"

LoginComVerifyHttp::LoginComVerifyHttp(QObject* parent)
    : HttpHelper(parent, LogLines::named("LoginComVerify"))
{
}

void LoginComVerifyHttp::sendComVerify(const QString& companyCode)
{
    post(baseValues->cloudUrl + QStringLiteral("application/portCloudApplication"),
         "companyCode=" + formValue(companyCode));
}

void LoginComVerifyHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    const QString ipoFlag = result.toObject().value(QStringLiteral("ipoFlag")).toString();
    if (ipoFlag == QLatin1String("8"))
        emit sendComVerifyResultSignal(QStringLiteral("3"));
    else if (ipoFlag == QLatin1String("2") || ipoFlag == QLatin1String("4") || ipoFlag == QLatin1String("7"))
        emit sendComVerifyResultSignal(QStringLiteral("2"));
    else
        emit sendComVerifyResultSignal(QStringLiteral("1"));
}
