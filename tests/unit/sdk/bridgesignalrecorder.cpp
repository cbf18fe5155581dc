/*
 * Connects to the signals of a WeMeetManager and turns each emission into one string in events, so
 * tests can compare order and payload as plain text. The constructor makes all the connections, so
 * whatever was emitted earlier is not in the list.
 */
#include "bridgesignalrecorder.h"

#include "wemeetmanager.h"

BridgeSignalRecorder::BridgeSignalRecorder(WeMeetManager* m)
{
    // The returned slot keeps only the pointer, so name must outlive the connection, as string
    // literals do.
    auto none = [this](const char* name) { return [this, name] { events << QString("%1()").arg(name); }; };
    // With the payload "0", text("Login") records "Login(0)".
    auto text = [this](const char* name) {
        return [this, name](const QString& s) { events << QString("%1(%2)").arg(name, s); };
    };
    connect(m, &WeMeetManager::OnSDKInitializeFinishSignal, this, none("Initialize"));
    connect(m, &WeMeetManager::OnSDKInitializeFailedSignal, this, text("InitializeFailed"));
    connect(m, &WeMeetManager::OnLoginFinishSignal, this, text("Login"));
    connect(m, &WeMeetManager::OnJoinMeetingFinishSignal, this, text("JoinMeeting"));
    connect(m, &WeMeetManager::OnLeaveMeetingFinishSignal, this, text("LeaveMeeting"));
    connect(m, &WeMeetManager::OnLeaveWaitingRoomFinishSignal, this, text("LeaveWaitingRoom"));
    connect(m, &WeMeetManager::OnLogoutFinishSignal, this, none("Logout"));
    connect(m, &WeMeetManager::OnForcedLogoutFinishSignal, this, none("ForcedLogout"));
    connect(m, &WeMeetManager::OnShareToMeetingFinishSignal, this, text("Share"));
    connect(m, &WeMeetManager::linkJoinMeetingSignal, this, none("LinkJoin"));
    connect(m, &WeMeetManager::avoidShowSameDialogSignal, this, none("AvoidSameDialog"));
    connect(m, &WeMeetManager::OnSDKErrorSignal, this, text("SDKError"));
}
