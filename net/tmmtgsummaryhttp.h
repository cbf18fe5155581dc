#pragma once

#include "httphelper.h"

// A meeting's summary before joining. Success stores summaryMeetingId, summaryMeetingType
// and summaryJoinUrl from the "result" object and emits "". Failure, time-out and network
// error first empty the three fields (no earlier meeting's values stay behind), then emit
// "error:" + errorMsg, "error:请求超时" or "error:" + NetworkError name.
class TmMtgSummaryHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmMtgSummaryHttp(QObject* parent = nullptr);

    // GET serviceUrl + "tencent-meeting/meeting/meetingSummary?meetingCode=…&access_token=" +
    // serviceAccessToken.
    void send(const QString& meetingCode);

signals:
    void sendTmMtgSummaryResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmMtgSummaryResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
