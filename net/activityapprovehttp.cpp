#include "activityapprovehttp.h"

#include "basevalues.h"

namespace {

// Admission is the one answer that lets a person into a meeting, so it fails closed: a
// refusal always yields a non-empty result, whatever type or content its errorCode has.
const QString kUnreadableRefusal = QStringLiteral("error:入会认证未通过");

QString refusalCode(const QJsonValue& code)
{
    if (code.isString() && !code.toString().isEmpty())
        return code.toString();
    if (code.isDouble())
        return QString::number(code.toDouble(), 'g', 17);
    return kUnreadableRefusal;
}

bool admittedCode(const QJsonValue& code)
{
    return code.isUndefined() || code.isNull() || code.toString(QStringLiteral("x")).isEmpty();
}

}  // namespace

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
        emit sendCheckActivityApproveResultSignal(refusalCode(r.object.value(QStringLiteral("errorCode"))));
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
    // A "success" that still carries a code is not an admission.
    const QJsonValue code = r.object.value(QStringLiteral("errorCode"));
    if (!admittedCode(code)) {
        emit sendCheckActivityApproveResultSignal(refusalCode(code));
        return;
    }
    emit sendCheckActivityApproveResultSignal(QString());
}
