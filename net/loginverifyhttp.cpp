#include "loginverifyhttp.h"

#include "basevalues.h"

LoginVerifyHttp::LoginVerifyHttp(QObject* parent) : HttpHelper(parent) {}

void LoginVerifyHttp::sendVerifyCode(const QString& companyCode, const QString& userName)
{
    const QByteArray body = "companyCode=" + formValue(companyCode) + "&userName="
        + formValue(userName) + "&appId=video_meeting&sendSms=true";
    post(baseValues->idmUrl + QStringLiteral("api/user/getVerifyCode"),
         baseValues->serviceAccessToken, body);
}

void LoginVerifyHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "LoginVerify error code:",
                                         "LoginVerify error:", "LoginVerify error:");
    switch (r.kind) {
    case ReplyKind::NotJson:
        return;
    case ReplyKind::Failure:
        emit sendLoginVerifyResultSignal(r.errorMsg);
        return;
    case ReplyKind::TimedOut:
        emit sendLoginVerifyResultSignal(timeoutResult());
        return;
    case ReplyKind::NetworkError:
        emit sendLoginVerifyResultSignal(r.errorName);
        return;
    case ReplyKind::Success:
        if (r.result.isBool())
            emit sendLoginVerifyResultSignal(QString());
        return;
    }
}
