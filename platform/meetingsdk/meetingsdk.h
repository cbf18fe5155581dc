#pragma once

// The meeting SDK as the client sees it: one SDK object with three services, four
// callback interfaces and three exported functions. The simulated meeting engine in
// this folder implements it; the bridge (sdk/wemeetmanager.h) is its only user.
//
// Conventions of this interface:
// - every text is NUL-terminated UTF-8;
// - records are passed by reference and only need to stay valid for the duration of the
//   call that receives them (the SDK copies what it keeps);
// - every operation answers later through the registered callback, on the thread that
//   runs the Qt event loop (the GUI thread); an operation's own return value only tells
//   whether the request was accepted (0) or refused at once (non-zero, see SDKResult).

#define ZQ_MEETINGSDK_API __attribute__((visibility("default")))

enum SDKResult {
    SDK_OK = 0,
    SDK_ERR_NOT_INITIALIZED = -1,
    SDK_ERR_INVALID_PARAM = -2,
    SDK_ERR_WRONG_STATE = -3,
    SDK_ERR_NO_EVENT_LOOP = -4,
};

// Types reported by IAuthenticationCallback::OnLogout.
enum SDKLogoutType {
    SDK_LOGOUT_BY_USER = 1,
    SDK_LOGOUT_SIGNED_IN_ELSEWHERE = 2,
};

// Types reported by IInMeetingCallback::OnLeaveMeeting.
enum SDKLeaveType {
    SDK_LEAVE_BY_USER = 1,
    SDK_LEAVE_MEETING_ENDED = 2,
    // The SDK took the user out of the meeting (removed, or the meeting could not go on);
    // msg says why.
    SDK_LEAVE_REMOVED = 3,
};

// Initialisation record: seven texts.
struct SDKInitParam {
    const char* sdk_id;
    const char* sdk_token;
    const char* reserved1; // empty text
    const char* reserved2; // empty text
    const char* data_path; // folder for the SDK's own files, ends with "/"
    const char* app_name;
    const char* icon_path; // window icon of the SDK's windows
};

// Join record: four texts followed by four one-byte flags.
struct SDKJoinParam {
    const char* meeting_code;
    const char* nickname;
    const char* password; // empty text: the SDK asks in its own window when needed
    const char* join_url; // empty text when joining by code only
    bool mic_on;
    bool camera_on;
    bool full_screen;         // start the meeting window maximised
    bool show_meeting_window; // false joins without showing the SDK's meeting window
};

class ISDKCallback {
public:
    virtual ~ISDKCallback() = default;
    virtual void OnInitialize(int code, const char* msg) = 0;
    virtual void OnSDKTokenExpired(const char* sdk_token) = 0;
    virtual void OnSDKError(int code, const char* msg) = 0;
    virtual void OnShowLogsResult(int code, const char* msg) = 0;
    virtual void OnResetSDKState(int code, const char* msg) = 0;
};

class IAuthenticationCallback {
public:
    virtual ~IAuthenticationCallback() = default;
    virtual void OnLogin(int code, const char* msg) = 0;
    virtual void OnLogout(int type, int code, const char* msg) = 0;
    virtual void OnJumpUrlWithLoginStatus(int code, const char* msg) = 0;
};

class IPreMeetingCallback {
public:
    virtual ~IPreMeetingCallback() = default;
    virtual void OnJoinMeeting(int code, const char* msg, const char* meeting_code) = 0;
    virtual void OnShowScreenCastViewResult(int code, const char* msg) = 0;
    virtual void OnActionResult(int action, int code, const char* msg) = 0;
};

class IInMeetingCallback {
public:
    virtual ~IInMeetingCallback() = default;
    virtual void OnLeaveMeeting(int type, int code, const char* msg, const char* meeting_code) = 0;
    // invite_info: JSON object with "host_name", "meeting_code", "subject", "meeting_url",
    // "password" (texts) and "begin_time", "end_time" (seconds since 1970-01-01 UTC).
    virtual void OnInviteMeeting(const char* invite_info) = 0;
    virtual void OnShowMeetingInfo(const char* meeting_info) = 0;
};

class IAuthenticationService {
public:
    virtual ~IAuthenticationService() = default;
    virtual void SetCallback(IAuthenticationCallback* callback) = 0;
    // sso_url: the single-sign-on address with the id token appended.
    virtual int Login(const char* sso_url) = 0;
    virtual int Logout() = 0;
    // Opens url in the browser with the signed-in user's session.
    virtual int JumpUrlWithLoginStatus(const char* url) = 0;
};

// Actions reported through IPreMeetingCallback::OnActionResult.
enum SDKPreMeetingAction {
    SDK_ACTION_SHOW_HISTORY = 1,
    SDK_ACTION_SHOW_SETTINGS = 2,
};

class IPreMeetingService {
public:
    virtual ~IPreMeetingService() = default;
    virtual void SetCallback(IPreMeetingCallback* callback) = 0;
    virtual int JoinMeeting(const SDKJoinParam& param) = 0;
    virtual int ShowPreMeetingView(int action) = 0;
    virtual int ShowScreenCastView() = 0;
};

class IInMeetingService {
public:
    virtual ~IInMeetingService() = default;
    virtual void SetCallback(IInMeetingCallback* callback) = 0;
    virtual int LeaveMeeting() = 0;
    // enable != 0: the invite button hands the invitation to OnInviteMeeting;
    // show_default_ui != 0: the SDK also shows its own invitation box.
    virtual int EnableInviteCallback(int enable, int show_default_ui) = 0;
    // Same pair for the meeting-information button and OnShowMeetingInfo.
    virtual int EnableMeetingInfoCallback(int enable, int show_default_ui) = 0;
};

class IMeetingSDK {
public:
    virtual ~IMeetingSDK() = default;
    virtual int Initialize(const SDKInitParam& param, ISDKCallback* callback) = 0;
    virtual bool IsInitialized() = 0;
    virtual void Uninitialize() = 0;
    virtual int ShowLogs() = 0;
    virtual int ResetSDKState() = 0;
    virtual IAuthenticationService* GetAuthenticationService() = 0;
    virtual IPreMeetingService* GetPreMeetingService() = 0;
    virtual IInMeetingService* GetInMeetingService() = 0;
};

extern "C" {
// The SDK object; the same one on every call until it is released.
ZQ_MEETINGSDK_API IMeetingSDK* GetWemeetSDKInstance();
// Releases the SDK object (closing its windows); the next GetWemeetSDKInstance makes a new one.
ZQ_MEETINGSDK_API void ReleaseWemeetSDKInstance();
// Writes the NUL-terminated version text into buffer. size is the buffer's size in bytes;
// a negative size means "at least 16 bytes".
ZQ_MEETINGSDK_API void GetWemeetSDKVersion(char* buffer, int size);
}
