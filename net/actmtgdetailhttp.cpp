/*
 * Requests activity information by form POST and reports the first entry as compact JSON;
 * HttpHelper's default hooks report failures.
 */
#include "actmtgdetailhttp.h"

#include <QJsonArray>

#include "basevalues.h"

ActMtgDetailHttp::ActMtgDetailHttp(QObject* parent) : HttpHelper(parent, LogLines::named("ActMtgDetail")) {}

void ActMtgDetailHttp::send(const QString& meetingIds)
{
    post(baseValues->serviceUrl + QStringLiteral("interact/activityManageApi/getActivityInfoByMeetingIds"),
         baseValues->serviceAccessToken, "meetingIds=" + formValue(meetingIds));
}

void ActMtgDetailHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    // A missing or non-array result becomes an empty list, so "{}" is still emitted and counts as
    // a result, which keeps the time-out from resuming.
    const QJsonArray list = result.toArray();
    emit sendActMtgDetailResultSignal(compactJson(list.isEmpty() ? QJsonObject() : list.first().toObject()));
}
