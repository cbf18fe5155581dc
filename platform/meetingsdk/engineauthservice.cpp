/*
 * Passes the sign-in calls straight to the engine and returns its codes unchanged; no argument is
 * checked or kept here.
 */
#include "engineauthservice.h"

#include "meetingengine.h"

void EngineAuthService::SetCallback(IAuthenticationCallback* callback)
{
    m_engine->setAuthCallback(callback);
}

int EngineAuthService::Login(const char* sso_url)
{
    return m_engine->login(sso_url);
}

int EngineAuthService::Logout()
{
    return m_engine->logout();
}

int EngineAuthService::JumpUrlWithLoginStatus(const char* url)
{
    return m_engine->jumpUrlWithLoginStatus(url);
}
