/*
 * Hands joining, the pre-meeting views and the callback over to the engine; the join parameters
 * pass through by reference and are not stored here.
 */
#include "enginepremeetingservice.h"

#include "meetingengine.h"

void EnginePreMeetingService::SetCallback(IPreMeetingCallback* callback)
{
    m_engine->setPreMeetingCallback(callback);
}

int EnginePreMeetingService::JoinMeeting(const SDKJoinParam& param)
{
    return m_engine->joinMeeting(param);
}

int EnginePreMeetingService::ShowPreMeetingView(int action)
{
    return m_engine->showPreMeetingView(action);
}

int EnginePreMeetingService::ShowScreenCastView()
{
    return m_engine->showScreenCastView();
}
