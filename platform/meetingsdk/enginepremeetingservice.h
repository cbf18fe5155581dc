/*
 * Presents the engine's joining and pre-meeting functions as an SDK service. The engine is neither
 * created nor deleted here and must outlive it.
 */
#pragma once

#include "meetingsdk.h"

class MeetingEngine;

class EnginePreMeetingService : public IPreMeetingService {
public:
    explicit EnginePreMeetingService(MeetingEngine* engine) : m_engine(engine) {}
    void SetCallback(IPreMeetingCallback* callback) override;
    int JoinMeeting(const SDKJoinParam& param) override;
    int ShowPreMeetingView(int action) override;
    int ShowScreenCastView() override;

private:
    MeetingEngine* m_engine;
};
