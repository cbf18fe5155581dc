#pragma once

#include "httphelper.h"

// Activity information of meetings. Success emits the compact JSON of the first element of
// the "result" array ("{}" when the array is empty or "result" is no array). Failure:
// errorMsg; network error: the bare NetworkError name; time-out: "error:请求超时".
class ActMtgDetailHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit ActMtgDetailHttp(QObject* parent = nullptr);

    // POST serviceUrl + "interact/activityManageApi/getActivityInfoByMeetingIds", form body
    // "meetingIds=…", Authorization serviceAccessToken.
    void send(const QString& meetingIds);

signals:
    void sendActMtgDetailResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendActMtgDetailResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
