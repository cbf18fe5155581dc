/*
 * Requests a meeting's summary and leaves storing it to the field mapping set up in the
 * constructor, so the success handler only has to signal.
 */
#include "tmmtgsummaryhttp.h"

#include "basevalues.h"

TmMtgSummaryHttp::TmMtgSummaryHttp(QObject* parent)
    : HttpHelper(parent, LogLines::named("TmMtgSummary"), FailureTexts::ErrorPrefixed)
{
    // Each pair ties a BaseValues field to its key inside "result"; a new field needs an entry
    // here, not code in onSuccess().
    mirrorResultTexts({{&BaseValues::summaryMeetingId, "meetingId"},
                       {&BaseValues::summaryMeetingType, "meetingType"},
                       {&BaseValues::summaryJoinUrl, "joinUrl"}});
}

void TmMtgSummaryHttp::send(const QString& meetingCode)
{
    get(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/meetingSummary?meetingCode=") +
        queryValue(meetingCode) + QStringLiteral("&access_token=") +
        queryValue(baseValues->serviceAccessToken));
}

void TmMtgSummaryHttp::onSuccess(const QJsonValue&, const QJsonObject&)
{
    emit sendTmMtgSummaryResultSignal(QString());
}
