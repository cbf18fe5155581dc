#pragma once

#include "httphelper.h"

// Asks the cloud API for the newest client versions. Success folds the list into
// newVersion ("V" + the first entry's version, empty for an empty list) and updateContent
// (every entry as "V" + version, line feed, text, line feed) and emits "". Failure:
// errorMsg; network error: the bare NetworkError name; time-out: "error:请求超时".
class ZQVersionHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit ZQVersionHttp(QObject* parent = nullptr);

    // POST cloudUrl + "analyze/getLastVersion", form "appType=7&version=" + versionNo.
    void sendVersionCheck();

signals:
    void sendVersionResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendVersionResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
