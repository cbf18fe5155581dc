/*
 * Writes the callbacks of the meeting SDK into events as text, one entry per call in order of
 * arrival. attach() registers the recorder with the three services; the callback for the SDK
 * itself is passed to Initialize() by the caller. Tests then compare whole entries or look one up
 * with find().
 */
#include "enginecallbackrecorder.h"

namespace {
// A null pointer becomes "(null)" and an empty string stays empty, so "Login(0,)" and
// "Login(0,(null))" tell the two apart.
QString t(const char* s)
{
    return QString::fromUtf8(s ? s : "(null)");
}
} // namespace

void EngineCallbackRecorder::OnInitialize(int code, const char* msg)
{
    events << QString("Initialize(%1,%2)").arg(code).arg(t(msg));
}
void EngineCallbackRecorder::OnSDKTokenExpired(const char* sdk_token)
{
    events << QString("TokenExpired(%1)").arg(t(sdk_token));
}
void EngineCallbackRecorder::OnSDKError(int code, const char* msg)
{
    events << QString("SDKError(%1,%2)").arg(code).arg(t(msg));
}
void EngineCallbackRecorder::OnShowLogsResult(int code, const char* msg)
{
    events << QString("ShowLogs(%1,%2)").arg(code).arg(t(msg));
}
void EngineCallbackRecorder::OnResetSDKState(int code, const char* msg)
{
    events << QString("ResetSDKState(%1,%2)").arg(code).arg(t(msg));
}
void EngineCallbackRecorder::OnLogin(int code, const char* msg)
{
    events << QString("Login(%1,%2)").arg(code).arg(t(msg));
}
void EngineCallbackRecorder::OnLogout(int type, int code, const char* msg)
{
    // The type comes before the code: "Logout(2,0,elsewhere)" is type 2 with code 0.
    events << QString("Logout(%1,%2,%3)").arg(type).arg(code).arg(t(msg));
}
void EngineCallbackRecorder::OnJumpUrlWithLoginStatus(int code, const char* msg)
{
    events << QString("JumpUrl(%1,%2)").arg(code).arg(t(msg));
}
void EngineCallbackRecorder::OnJoinMeeting(int code, const char* msg, const char* meeting_code)
{
    // Both strings go into one arg() call, so a message that itself contains "%3" is not filled
    // with the meeting code.
    events << QString("JoinMeeting(%1,%2,%3)").arg(code).arg(t(msg), t(meeting_code));
}
void EngineCallbackRecorder::OnShowScreenCastViewResult(int code, const char* msg)
{
    events << QString("ScreenCast(%1,%2)").arg(code).arg(t(msg));
}
void EngineCallbackRecorder::OnActionResult(int action, int code, const char* msg)
{
    events << QString("Action(%1,%2,%3)").arg(action).arg(code).arg(t(msg));
}
void EngineCallbackRecorder::OnLeaveMeeting(int type, int code, const char* msg, const char* meeting_code)
{
    events << QString("LeaveMeeting(%1,%2,%3,%4)").arg(type).arg(code).arg(t(msg), t(meeting_code));
}
void EngineCallbackRecorder::OnInviteMeeting(const char* invite_info)
{
    events << QString("Invite(%1)").arg(t(invite_info));
}
void EngineCallbackRecorder::OnShowMeetingInfo(const char* meeting_info)
{
    events << QString("MeetingInfo(%1)").arg(t(meeting_info));
}

// Neither sdk nor the services it returns are checked for null.
void EngineCallbackRecorder::attach(IMeetingSDK* sdk)
{
    sdk->GetAuthenticationService()->SetCallback(this);
    sdk->GetPreMeetingService()->SetCallback(this);
    sdk->GetInMeetingService()->SetCallback(this);
}

// Searches from the oldest entry, so a later one with the same prefix is not seen. The prefix
// should include the bracket: "Log" matches both Login and Logout, "LeaveMeeting(2," just that
// type.
QString EngineCallbackRecorder::find(const QString& prefix) const
{
    for (const QString& e : events)
        if (e.startsWith(prefix))
            return e;
    return QString();
}
