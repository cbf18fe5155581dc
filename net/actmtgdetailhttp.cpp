#include "actmtgdetailhttp.h"

#include <QJsonArray>

#include "basevalues.h"

ActMtgDetailHttp::ActMtgDetailHttp(QObject* parent) : HttpHelper(parent) {}

void ActMtgDetailHttp::send(const QString& meetingIds)
{
    post(baseValues->serviceUrl + QStringLiteral("interact/activityManageApi/getActivityInfoByMeetingIds"),
         baseValues->serviceAccessToken, "meetingIds=" + formValue(meetingIds));
}

void ActMtgDetailHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "ActMtgDetail error code:",
                                         "ActMtgDetail error:", "ActMtgDetail error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendActMtgDetailResultSignal(text); }))
        return;
    const QJsonArray list = r.result.toArray();
    emit sendActMtgDetailResultSignal(compactJson(list.isEmpty() ? QJsonObject() : list.first().toObject()));
}
