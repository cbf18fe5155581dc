#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "meetingsdk.h"

// Status of the meeting SDK as the bridge sees it.
enum WeMeetStatus {
    WeMeetUninitialized = 0, // SDK not initialised
    WeMeetInitialized = 1,   // SDK ready, nobody signed in
    WeMeetSignedIn = 2,
    WeMeetJoining = 3, // join requested (or in the waiting room), no result yet
    WeMeetInMeeting = 4,
};

// The one place that talks to the meeting SDK: drives it, receives its callbacks, keeps
// the status and turns what the screens need into signals. Process-wide singleton, never
// destroyed. All operations are for the GUI thread; callbacks that the SDK delivers on
// another thread are handed over to the GUI thread before they touch anything.
class WeMeetManager : public QObject,
                      public ISDKCallback,
                      public IAuthenticationCallback,
                      public IPreMeetingCallback,
                      public IInMeetingCallback {
    Q_OBJECT

public:
    static WeMeetManager* instance();

    // Version text of the SDK library (at most 15 characters).
    QString sdkVersion();

    int status() const;
    void setStatus(int status);

    // Result: OnSDKInitializeFinishSignal() on success, OnSDKInitializeFailedSignal on
    // failure (status 0).
    void initialize(QString sdkId, QString sdkToken, QString dataPath, QString appName);
    bool isInitialized();
    // Signs in with baseValues->ssoUrl + baseValues->idToken. Result: OnLoginFinishSignal.
    void login();
    // Result: OnLogoutFinishSignal().
    void logout();
    // Result: OnJoinMeetingFinishSignal; status 3 until then.
    void joinMeeting(QString meetingCode, QString nickname, bool micOn, bool cameraOn, QString joinUrl);
    // Result: OnLeaveMeetingFinishSignal (in a meeting) or OnLeaveWaitingRoomFinishSignal.
    void leaveMeeting();
    void showScreenCastView();
    void uninitialize();

    // ISDKCallback
    void OnInitialize(int code, const char* msg) override;
    void OnSDKTokenExpired(const char* sdk_token) override;
    void OnSDKError(int code, const char* msg) override;
    void OnShowLogsResult(int code, const char* msg) override;
    void OnResetSDKState(int code, const char* msg) override;
    // IAuthenticationCallback
    void OnLogin(int code, const char* msg) override;
    void OnLogout(int type, int code, const char* msg) override;
    void OnJumpUrlWithLoginStatus(int code, const char* msg) override;
    // IPreMeetingCallback
    void OnJoinMeeting(int code, const char* msg, const char* meeting_code) override;
    void OnShowScreenCastViewResult(int code, const char* msg) override;
    void OnActionResult(int action, int code, const char* msg) override;
    // IInMeetingCallback
    void OnLeaveMeeting(int type, int code, const char* msg, const char* meeting_code) override;
    void OnInviteMeeting(const char* invite_info) override;
    void OnShowMeetingInfo(const char* meeting_info) override;

signals:
    // The SDK reported a successful initialisation.
    void OnSDKInitializeFinishSignal();
    // The SDK refused to initialise; msg is its text (for the log, not for the user).
    void OnSDKInitializeFailedSignal(QString msg);
    // "" on success, else the SDK's message (its code when it gave none).
    void OnLoginFinishSignal(QString result);
    // "" on success, else the SDK's message (its code when it gave none).
    void OnJoinMeetingFinishSignal(QString result);
    // A meeting was left: "" when the user left it, else why it ended for the user (the
    // meeting ended, the user was removed).
    void OnLeaveMeetingFinishSignal(QString result);
    // The waiting room was left; always "".
    void OnLeaveWaitingRoomFinishSignal(QString result);
    // Signed out at the user's request.
    void OnLogoutFinishSignal();
    // Signed out because the account signed in elsewhere.
    void OnForcedLogoutFinishSignal();
    // The user chose to invite from inside the meeting; str is the SDK's invitation JSON.
    void OnShareToMeetingFinishSignal(QString str);
    // Emitted by the main window when a meeting link is handed over.
    void linkJoinMeetingSignal();
    // Emitted by the main window before it shows a notice, so an open one closes first.
    void avoidShowSameDialogSignal();
    // An SDK error or a reset of the SDK's state with a non-zero code; msg is the SDK's text.
    void OnSDKErrorSignal(QString msg);

private:
    WeMeetManager();
    // Runs f now when called on the GUI thread, otherwise queues it there.
    void onGuiThread(std::function<void()> f);

    int m_status = WeMeetUninitialized;
};
