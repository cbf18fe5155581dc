/*
 * Offers the engine's in-meeting functions through the SDK's interface, holding just a borrowed
 * engine pointer that must stay valid as long as this object is used.
 */
#pragma once

#include "meetingsdk.h"

class MeetingEngine;

class EngineInMeetingService : public IInMeetingService {
public:
    explicit EngineInMeetingService(MeetingEngine* engine) : m_engine(engine) {}
    void SetCallback(IInMeetingCallback* callback) override;
    int LeaveMeeting() override;
    int EnableInviteCallback(int enable, int show_default_ui) override;
    int EnableMeetingInfoCallback(int enable, int show_default_ui) override;

private:
    MeetingEngine* m_engine;
};
