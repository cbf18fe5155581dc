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
    switch (r.kind) {
    case ReplyKind::NotJson:
        return;
    case ReplyKind::Failure:
        emit sendActMtgDetailResultSignal(r.errorMsg);
        return;
    case ReplyKind::TimedOut:
        emit sendActMtgDetailResultSignal(timeoutResult());
        return;
    case ReplyKind::NetworkError:
        emit sendActMtgDetailResultSignal(r.errorName);
        return;
    case ReplyKind::Success:
        break;
    }
    const QJsonArray list = r.result.toArray();
    emit sendActMtgDetailResultSignal(compactJson(list.isEmpty() ? QJsonObject() : list.first().toObject()));
}
