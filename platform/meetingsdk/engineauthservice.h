/*
 * Gives the engine's sign-in functions the shape of the SDK's service interface. The engine is
 * borrowed and must outlive this object.
 */
#pragma once

#include "meetingsdk.h"

class MeetingEngine;

class EngineAuthService : public IAuthenticationService {
public:
    explicit EngineAuthService(MeetingEngine* engine) : m_engine(engine) {}
    void SetCallback(IAuthenticationCallback* callback) override;
    int Login(const char* sso_url) override;
    int Logout() override;
    int JumpUrlWithLoginStatus(const char* url) override;

private:
    MeetingEngine* m_engine;
};
