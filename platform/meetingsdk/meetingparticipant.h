#pragma once

#include <QString>

// One person in the meeting (or in its waiting room) as the meeting window shows them.
struct MeetingParticipant {
    QString id;
    QString name;
    bool micOn = false;
    bool cameraOn = false;
    bool host = false;
    bool self = false;
    bool sharing = false;
};

// A capture or playback device the user may choose in the device settings.
struct EngineDevice {
    enum Kind { Camera = 0, Microphone = 1, Speaker = 2 };
    int kind = Camera;
    QString id;
    QString name;
};
