/*
 * Bundles one instance of each service around one shared store and context, so the endpoint groups
 * work on the same state.
 */
#pragma once

#include "accountservice.h"
#include "activityservice.h"
#include "faultplan.h"
#include "loginthrottle.h"
#include "mediarooms.h"
#include "meetingservice.h"
#include "sdkservice.h"

class PlatformStore;
struct PlatformContext;

// The simulator's operations, shared by all endpoint groups.
struct PlatformServices {
    PlatformServices(PlatformStore& s, PlatformContext& c)
        : store(s), context(c), accounts(s, c), meetings(s, accounts, c), activities(s, c),
          sdk(accounts, meetings, c), media(accounts, meetings, activities, sdk)
    {
    }

    PlatformStore& store;
    PlatformContext& context;
    // Members are built in declaration order: meetings takes accounts, sdk takes both, and media
    // takes all four services declared above it.
    AccountService accounts;
    MeetingService meetings;
    ActivityService activities;
    SdkService sdk;
    FaultPlan faults;
    MediaRooms media;
    LoginThrottle logins;
};
