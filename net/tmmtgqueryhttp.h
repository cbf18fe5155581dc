#pragma once

#include "httphelper.h"

#include <QJsonArray>

// The signed-in user's meetings. Success emits "result" as compact JSON array text ("[]"
// when "result" is no array). Failure: errorMsg; network error: the bare NetworkError
// name; time-out: "error:请求超时".
// The parsed array of the last success stays readable (lastMeetings()) while the result is
// delivered, so that the home screen need not parse the text back; with
// setTextForSuccess(false) a success then carries an empty text instead of the array's, since
// a long list's text costs as much time and memory again as the parsed reply.
class TmMtgQueryHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmMtgQueryHttp(QObject* parent = nullptr);

    // POST serviceUrl + "tencent-meeting/meeting/queryMeeting?tenant_info=…", empty form body,
    // Authorization gatewayAccessToken.
    void send(const QString& tenantInfo);

    // Set while sendTmMtgQueryResultSignal carries a success, empty otherwise.
    const QJsonArray& lastMeetings() const { return m_lastMeetings; }
    bool deliveringMeetings() const { return m_deliveringMeetings; }
    void setTextForSuccess(bool on) { m_textForSuccess = on; }

signals:
    void sendTmMtgQueryResultSignal(QString result);

protected:
    void emitResult(const QString& text) override { emit sendTmMtgQueryResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
    // A company's whole meeting list: tens of thousands of meetings are tens of MB.
    qint64 maxAnswerBytes() const override { return 64 * 1024 * 1024; }

private:
    QJsonArray m_lastMeetings;
    bool m_deliveringMeetings = false;
    bool m_textForSuccess = true;
};
