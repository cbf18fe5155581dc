#pragma once

#include "borderdialog.h"

#include <QPointer>
#include <QString>

#include <functional>

class LoginComVerifyHttp;
class QButtonGroup;
class QTimer;
class TmTokenHttp;
class WaitingSpinnerWidget;
class WeMeetManager;

// Base of the screens that sign a user in (account, phone, WeChat QR). The platform
// sign-in is each screen's own business; what follows it is the same for all of them and
// lives here: the meeting token, the SDK initialisation when needed, the SDK sign-in and
// the hand-over to the home screen. A screen tells the chain where it differs through the
// virtual hooks below.
//
// The screen's busy overlay spins from the platform sign-in until the SDK has answered. An
// SDK that refuses to initialise, one that does not answer within sdkAnswerTimeout() ms,
// and a meeting token with a status the screen does not handle all stop the overlay and
// a toast says what happened, so the screen is usable again.
class SignInScreen : public BorderDialog {
    Q_OBJECT

public:
    ~SignInScreen() override;

    // How long the SDK may take to initialise, and then to sign in, before the screen
    // gives up waiting. Tests shorten it.
    static void setSdkAnswerTimeout(int ms);
    static int sdkAnswerTimeout();

    // What a completed sign-in opens instead of the home screen; tests use it to see the
    // hand-over without building the home screen. Null restores the home screen.
    using HomeOpener = std::function<void(QWidget* signInScreen)>;
    static void setHomeOpener(HomeOpener opener);

    WaitingSpinnerWidget* busyOverlay() const { return spinner; }

public slots:
    void tmTokenResultSlot(QString result);
    void wmSDKInitializeCompleteSlot();
    void wmSDKInitializeFailedSlot(QString msg);
    void wmLoginCompleteSlot(QString result);
    void wmSDKErrorSlot(QString msg);
    void showHomeViewSlot();
    // Each screen's close button.
    virtual void onCloseBtnClicked() = 0;

protected:
    explicit SignInScreen(QWidget* parent);

    // Window set-up shared by the sign-in screens: deleted when closed, application-modal,
    // frameless with the system-menu and minimise/maximise hints, the product name as title,
    // draggable by its background, deaf to Escape.
    void prepareWindow();

    // Step one of the chain, after the platform accepted the user.
    void requestMeetingToken(const QString& mobileCountryCode);

    // Opens next at this screen's place and closes (and so deletes) this screen.
    void replaceBy(QWidget* next);
    // The QR sign-in screen; origin names the screen its return button comes back to.
    void openQrCodeScreen(const QString& origin);
    // Back to the start screen.
    void openStartScreen();
    // Closing a sign-in screen before the SDK was ever started ends the program.
    void endProgram();
    // What the close button does: closes the screen, and ends the program when nothing of it
    // is in use yet (the SDK was never started).
    void closeScreen();

    // The sign-in button of a form with a company code: the chosen edition is remembered and
    // comVerifyHttp asks the platform which edition the company belongs to.
    void checkCompany(int edition, const QString& companyCode);
    // The platform's answer to checkCompany. True when the company belongs to the chosen
    // edition (the overlay now says the account signs in); otherwise the overlay stops and a
    // toast names the edition to choose. The forms word the listed-company case differently.
    bool companyMatchesEdition(const QString& result, const QString& listedCompanyText);
    // The platform's answer to the sign-in. True when it refused (the overlay stops, the
    // reason is logged and toasted).
    bool platformSignInFailed(const QString& result);

    // After a refusal the focus goes to the field the user has to correct (its text
    // selected); for an edition the platform named instead, to the edition buttons.
    void focusForCorrection(QWidget* field);
    void focusAfterCompanyRefusal(const QString& result, QWidget* companyCodeField, QButtonGroup* editions);

    // Whether the screen's automatic sign-in box is checked.
    virtual bool autoLoginChecked() const = 0;
    // loginStatus "1": write the sign-in data to User.dat.
    virtual void saveSignInData(bool autoLogin) = 0;
    // loginStatus "3" (no usable phone number). Returns false when the screen does not
    // handle it.
    virtual bool phoneNumberMissing(bool autoLogin);
    // The meeting token request failed; by default the overlay stops and the result is
    // toasted.
    virtual void meetingTokenFailed(const QString& result);

    void toast(const QString& text);

    TmTokenHttp* tmTokenHttp = nullptr;
    // Created by the screens that check a company code.
    LoginComVerifyHttp* comVerifyHttp = nullptr;
    WeMeetManager* weMeetManager = nullptr;
    WaitingSpinnerWidget* spinner = nullptr;

private:
    void waitForSdk();
    void giveUpWaitingForSdk();
    void startSdkLogin();

    QTimer* m_sdkWatchdog = nullptr;
    bool m_sdkInitializing = false;
    // This screen asked the bridge for a sign-in; the bridge's answers are for it.
    bool m_sdkAsked = false;
};
