/*
 * Forwards the calls made during a meeting to the engine. The enable and show_default_ui values go
 * through as plain numbers, and the engine's return codes come back unchanged.
 */
#include "engineinmeetingservice.h"

#include "meetingengine.h"

void EngineInMeetingService::SetCallback(IInMeetingCallback* callback)
{
    m_engine->setInMeetingCallback(callback);
}

int EngineInMeetingService::LeaveMeeting()
{
    return m_engine->leaveMeeting();
}

int EngineInMeetingService::EnableInviteCallback(int enable, int show_default_ui)
{
    return m_engine->enableInviteCallback(enable, show_default_ui);
}

int EngineInMeetingService::EnableMeetingInfoCallback(int enable, int show_default_ui)
{
    return m_engine->enableMeetingInfoCallback(enable, show_default_ui);
}
