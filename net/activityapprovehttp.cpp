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

} // namespace

ActivityApproveHttp::ActivityApproveHttp(QObject* parent)
    : HttpHelper(parent, LogLines::named("ActivityApprove"), FailureTexts::ErrorPrefixed)
{
}

void ActivityApproveHttp::send(const QString& meetingId, const QString& telephone,
                               const QString& mobileCountryCode)
{
    const QByteArray body = orderedJsonObject({{QStringLiteral("meetingId"), meetingId},
                                               {QStringLiteral("telephone"), telephone},
                                               {QStringLiteral("mobileCountryCode"), mobileCountryCode}});
    postJson(baseValues->serviceUrl + QStringLiteral("tencent-meeting/activity/checkActivityApprove"),
             baseValues->serviceAccessToken, body);
}

namespace {
const QVector<HttpHelper::RecordText>& refusalTexts()
{
    static const QVector<HttpHelper::RecordText> texts{{&BaseValues::activityShortUrl, "activityShortUrl"},
                                                       {&BaseValues::signatureUrl, "signatureUrl"},
                                                       {&BaseValues::signatureId, "signatureId"}};
    return texts;
}
} // namespace

void ActivityApproveHttp::clearFields()
{
    storeTexts(QJsonObject(), refusalTexts());
}

void ActivityApproveHttp::onRefusal(const QJsonObject& reply, const QString&)
{
    // The refusal says where the user registers or signs the commitment; its code, not its
    // message, tells the caller which.
    storeTexts(reply.value(QStringLiteral("result")).toObject(), refusalTexts());
    emit sendCheckActivityApproveResultSignal(refusalCode(reply.value(QStringLiteral("errorCode"))));
}

void ActivityApproveHttp::onSuccess(const QJsonValue&, const QJsonObject& reply)
{
    clearFields();
    // A "success" that still carries a code is not an admission.
    const QJsonValue code = reply.value(QStringLiteral("errorCode"));
    if (!admittedCode(code)) {
        emit sendCheckActivityApproveResultSignal(refusalCode(code));
        return;
    }
    emit sendCheckActivityApproveResultSignal(QString());
}
