#pragma once

#include <QStringList>

#include "meetingsdk.h"

// Implements the four callback interfaces and records each call as "Name(args)".
class EngineCallbackRecorder : public ISDKCallback,
                               public IAuthenticationCallback,
                               public IPreMeetingCallback,
                               public IInMeetingCallback {
public:
    void OnInitialize(int code, const char* msg) override;
    void OnSDKTokenExpired(const char* sdk_token) override;
    void OnSDKError(int code, const char* msg) override;
    void OnShowLogsResult(int code, const char* msg) override;
    void OnResetSDKState(int code, const char* msg) override;
    void OnLogin(int code, const char* msg) override;
    void OnLogout(int type, int code, const char* msg) override;
    void OnJumpUrlWithLoginStatus(int code, const char* msg) override;
    void OnJoinMeeting(int code, const char* msg, const char* meeting_code) override;
    void OnShowScreenCastViewResult(int code, const char* msg) override;
    void OnActionResult(int action, int code, const char* msg) override;
    void OnLeaveMeeting(int type, int code, const char* msg, const char* meeting_code) override;
    void OnInviteMeeting(const char* invite_info) override;
    void OnShowMeetingInfo(const char* meeting_info) override;

    // Registers this recorder with every service of sdk.
    void attach(IMeetingSDK* sdk);
    // The first event starting with prefix, or "" when none.
    QString find(const QString& prefix) const;

    QStringList events;
};
