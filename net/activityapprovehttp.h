#pragma once

#include "httphelper.h"

// Whether a user (by phone) is admitted to an activity meeting. Admitted: the three address
// fields are emptied and "" is emitted — only for "success" true with an empty or missing
// errorCode. Refused ("success" false, or a success carrying a code): activityShortUrl,
// signatureUrl and signatureId come from the refusal's "result" object and the service's
// errorCode text is emitted (not its message); a numeric code as its digits, an empty or
// unreadable one as "error:入会认证未通过", never "". Time-out and network error empty the three
// fields, then emit "error:请求超时" or "error:" + NetworkError name.
class ActivityApproveHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit ActivityApproveHttp(QObject* parent = nullptr);

    // POST JSON serviceUrl + "tencent-meeting/activity/checkActivityApprove", Authorization
    // serviceAccessToken, body members meetingId, telephone, mobileCountryCode.
    void send(const QString& meetingId, const QString& telephone, const QString& mobileCountryCode);

signals:
    void sendCheckActivityApproveResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendCheckActivityApproveResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
    void onRefusal(const QJsonObject& reply, const QString& errorMsg) override;
    void clearFields() override;
};
