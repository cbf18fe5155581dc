#include "activityapprovehttp.h"

#include "basevalues.h"

ActivityApproveHttp::ActivityApproveHttp(QObject* parent) : HttpHelper(parent) {}

void ActivityApproveHttp::send(const QString& meetingId, const QString& telephone,
                               const QString& mobileCountryCode)
{
    const QByteArray body = orderedJsonObject({{QStringLiteral("meetingId"), meetingId},
                                               {QStringLiteral("telephone"), telephone},
                                               {QStringLiteral("mobileCountryCode"), mobileCountryCode}});
    postJson(baseValues->serviceUrl + QStringLiteral("tencent-meeting/activity/checkActivityApprove"),
             baseValues->serviceAccessToken, body);
}

void ActivityApproveHttp::clearFields()
{
    baseValues->activityShortUrl.clear();
    baseValues->signatureUrl.clear();
    baseValues->signatureId.clear();
}

void ActivityApproveHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "ActivityApprove error code:",
                                         "ActivityApprove error:", "ActivityApprove error:");
    switch (r.kind) {
    case ReplyKind::NotJson:
        return;
    case ReplyKind::Failure: {
        // The refusal says where the user registers or signs the commitment.
        const QJsonObject refusal = r.result.toObject();
        baseValues->activityShortUrl = refusal.value(QStringLiteral("activityShortUrl")).toString();
        baseValues->signatureUrl = refusal.value(QStringLiteral("signatureUrl")).toString();
        baseValues->signatureId = refusal.value(QStringLiteral("signatureId")).toString();
        emit sendCheckActivityApproveResultSignal(r.errorCode);
        return;
    }
    case ReplyKind::TimedOut:
        clearFields();
        emit sendCheckActivityApproveResultSignal(timeoutResult());
        return;
    case ReplyKind::NetworkError:
        clearFields();
        emit sendCheckActivityApproveResultSignal(QStringLiteral("error:") + r.errorName);
        return;
    case ReplyKind::Success:
        break;
    }
    clearFields();
    emit sendCheckActivityApproveResultSignal(QString());
}
