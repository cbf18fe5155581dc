#include "tmmtgsummaryhttp.h"

#include "basevalues.h"

TmMtgSummaryHttp::TmMtgSummaryHttp(QObject* parent) : HttpHelper(parent) {}

void TmMtgSummaryHttp::send(const QString& meetingCode)
{
    get(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/meetingSummary?meetingCode=")
        + queryValue(meetingCode) + QStringLiteral("&access_token=")
        + queryValue(baseValues->serviceAccessToken));
}

void TmMtgSummaryHttp::clearFields()
{
    baseValues->summaryMeetingId.clear();
    baseValues->summaryMeetingType.clear();
    baseValues->summaryJoinUrl.clear();
}

void TmMtgSummaryHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmMtgSummary error code:",
                                         "TmMtgSummary error:", "TmMtgSummary error:");
    switch (r.kind) {
    case ReplyKind::NotJson:
        return;
    case ReplyKind::Failure:
        clearFields();
        emit sendTmMtgSummaryResultSignal(QStringLiteral("error:") + r.errorMsg);
        return;
    case ReplyKind::TimedOut:
        clearFields();
        emit sendTmMtgSummaryResultSignal(timeoutResult());
        return;
    case ReplyKind::NetworkError:
        clearFields();
        emit sendTmMtgSummaryResultSignal(QStringLiteral("error:") + r.errorName);
        return;
    case ReplyKind::Success:
        break;
    }
    const QJsonObject result = r.result.toObject();
    baseValues->summaryMeetingId = result.value(QStringLiteral("meetingId")).toString();
    baseValues->summaryMeetingType = result.value(QStringLiteral("meetingType")).toString();
    baseValues->summaryJoinUrl = result.value(QStringLiteral("joinUrl")).toString();
    emit sendTmMtgSummaryResultSignal(QString());
}
