#pragma once

#include "signinscreen.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

namespace Ui {
class QRCodeLogin;
}
class LoginHttp;
class LoginWxBindingHttp;
class LoginWxUrlHttp;
class ProgressIndicator;
class QTimer;

// Sign-in by WeChat: shows the platform's one-time sign-in page as a QR code, asks every
// second whether it has been scanned and bound, and then signs in by the code's id.
class QRCodeLogin : public SignInScreen {
    Q_OBJECT

public:
    // origin: "AccountLogin" or "PhoneLogin", the screen the return buttons go back to
    // (compared ignoring case; empty means the account screen).
    QRCodeLogin(QString origin, QWidget* parent = nullptr);
    ~QRCodeLogin() override;

    // The binding poll interval and the validity of one code. Tests shorten them.
    static void setPollInterval(int ms);
    static int pollInterval();
    static void setCodeLifetime(int ms);
    static int codeLifetime();

    bool isPolling() const { return m_pollTimerId != -1; }

signals:
    void ui_loaded();

public slots:
    void onMinBtnClicked();
    void onCloseBtnClicked();
    void onPCLoginBtnClicked();
    void onReturnBtnClicked();
    void onRefreshQRCodeBtnClicked();
    void openUrl(QString link);
    void loadQRCode();
    void LoginWxUrlResultSlot(QString result);
    void LoginWxBindingResultSlot(QString result);
    void loginResultSlot(QString result);
    void qrCodeInvalidSlot();

protected:
    void timerEvent(QTimerEvent* event) override;

    bool autoLoginChecked() const override;
    void saveSignInData(bool autoLogin) override;
    bool phoneNumberMissing(bool autoLogin) override;
    void meetingTokenFailed(const QString& result) override;

private:
    void stopPolling();
    void showInvalidOverlay(const QString& text);
    void backToOrigin();

    std::unique_ptr<Ui::QRCodeLogin> ui;
    ProgressIndicator* fetchIndicator = nullptr;
    QString origin;
    LoginWxUrlHttp* wxUrlHttp = nullptr;
    LoginWxBindingHttp* wxBindingHttp = nullptr;
    LoginHttp* loginHttp = nullptr;
    int m_pollTimerId = -1;
    bool m_pollInFlight = false;
    QElapsedTimer m_pollSent;
    // The answer on its way belongs to the code shown before the current one.
    bool m_staleAnswerDue = false;
    // One per screen, restarted for every new code: a later code always gets its full time.
    QTimer* m_expiryTimer = nullptr;
};
