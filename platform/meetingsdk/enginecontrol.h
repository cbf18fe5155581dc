#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QWidget;

// Control of the simulated meeting engine, for tests and for scripted runs of the real
// program. The settings live outside the SDK object, so they may be made before the
// first GetWemeetSDKInstance() and survive ReleaseWemeetSDKInstance().
//
// Environment (read once, when the engine is first used):
//   ZQ_SDK_ENGINE_HEADLESS=1     no windows (the meeting, waiting room and screen-cast
//                                 states are kept, only not shown)
//   ZQ_SDK_PROVIDER_URL=<url>    base address of the provider checks (see setProviderEndpoint)
//   ZQ_SDK_ENGINE_CONTROL=<file> commands, one JSON object per line, appended by the test;
//                                 each line is executed once (the file is re-read every
//                                 200 ms and before every SDK operation). Lines:
//     {"do":"result","op":"login","code":1,"msg":"text","delay":0}  next answer of op
//     {"do":"noAnswer","op":"join"}        next call of op is never answered
//     {"do":"waitingRoom","meeting":"123456789"}   ("*" = every meeting)
//     {"do":"admit"} {"do":"leaveWaitingRoom"} {"do":"leave"} {"do":"invite"}
//     {"do":"forceLogout","msg":"text"} {"do":"sdkError","code":5,"msg":"text"}
//     {"do":"resetState","code":5,"msg":"text"} {"do":"tokenExpired"}
//     {"do":"meetingInfo","meeting":"123456789","info":{...invitation members...}}
//     {"do":"provider","url":"http://..."} {"do":"headless","value":true} {"do":"reset"}
//   ZQ_SDK_ENGINE_STATE=<file>   the engine rewrites this JSON file after every change:
//     {"state":..., "calls":[...], "initRecord":[7 texts], "loginUrls":[...masked...],
//      "joinRecord":{...}, "inviteCallback":[e,s], "meetingInfoCallback":[e,s]}
//     (id tokens in the sign-in addresses, the SDK token and the join password are masked
//     there).
// Operation names for "op": initialize, login, logout, join, leave, screenCast, showLogs,
// resetSdkState, jumpUrl, action.
namespace MeetingEngineControl {

enum class Operation {
    Initialize,
    Login,
    Logout,
    JoinMeeting,
    LeaveMeeting,
    ShowScreenCastView,
    ShowLogs,
    ResetSDKState,
    JumpUrl,
    PreMeetingAction,
};

struct JoinRecord {
    bool valid = false;
    QString meetingCode;
    QString nickname;
    QString password;
    QString joinUrl;
    bool micOn = false;
    bool cameraOn = false;
    bool fullScreen = false;
    bool showMeetingWindow = false;
};

// Back to defaults: no script, no records, no call log, no waiting rooms, no provider
// endpoint, callbacks on the GUI thread; headless stays as set.
void reset();

// The next call of op answers with code and msg (after delayMs). Queued per operation.
void scriptResult(Operation op, int code, const QString& msg, int delayMs = 0);
// The next call of op is accepted and never answered.
void scriptNoAnswer(Operation op);

void setHeadless(bool headless);
bool headless();

// The platform's provider checks, as the platform simulator serves them under one base
// address (e.g. "http://127.0.0.1:18765/provider/"). Each is a GET answered with the
// envelope {"success", "errorMsg", "result"}; a refusal fails the operation with errorMsg.
//   Initialize: <base>sdk/check?sdkId=&sdkToken=
//   Login:      <base>sso/check?ssoUrl=&idToken=   (the sign-in address split in two)
//   JoinMeeting:<base>meeting?sdkId=&sdkToken=&meetingCode=  ("result" gives the
//               meeting's subject, startTime, endTime, password, joinUrl for the
//               invitation, and waitingRoom)
// Without a configured base, a sign-in address on this machine (http(s) on 127.0.0.1 or
// localhost, i.e. the simulator's ssoUrl + idToken) is asked itself, and when its path
// ends in "sso/login" the folder above it becomes the base for joins. Any other non-empty
// sign-in address with a non-empty id token (the text after "idToken="/"id_token=", or
// after the last "/") signs in without a check, and joins are not checked.
void setProviderEndpoint(const QString& url);
QString providerEndpoint();

// Meetings with a waiting room: joins wait there until admitted or left. "*" = all.
void setWaitingRoom(const QString& meetingCode, bool enabled = true);

// Invitation members of a meeting (merged over the defaults taken from the join record).
void setMeetingInfo(const QString& meetingCode, const QJsonObject& info);

// Deliver callbacks from a separate thread (as some SDKs do) instead of the GUI thread.
void setCallbacksFromWorkerThread(bool worker);

// Events the engine's users cannot cause through the interface. Each returns false when
// the engine is not in a state where the event can happen.
bool admitFromWaitingRoom();                      // OnJoinMeeting(0) and the meeting window
bool leaveWaitingRoom();                          // as the waiting room's leave button
bool leaveFromMeeting();                          // as the meeting window's leave button
bool inviteFromMeeting();                         // as the meeting window's invite button
bool forceLogout(const QString& msg = QString()); // OnLogout(2, 0, msg)
bool raiseSdkError(int code, const QString& msg);
bool raiseResetSdkState(int code, const QString& msg);
bool expireToken();

// What the engine was given.
QStringList lastInitRecord(); // the seven texts, empty list before any Initialize
QStringList loginUrls();      // every sign-in address, oldest first
QString lastLoginUrl();
JoinRecord lastJoinRecord();
QStringList calls(); // operation names in call order, e.g. "Initialize", "Release"
int callCount(const QString& name);
QString inviteInfoJson();                // what the invite button would hand over now
QList<int> inviteCallbackSetting();      // last EnableInviteCallback arguments
QList<int> meetingInfoCallbackSetting(); // last EnableMeetingInfoCallback arguments

// "none" (no SDK object), "idle", "initialized", "signedIn", "waitingRoom", "inMeeting".
QString engineState();
QWidget* meetingWindow();  // the in-meeting / waiting-room window, null when none shown
QWidget* screenCastView(); // null when not shown

} // namespace MeetingEngineControl
