#include <cstring>

#include "meetingengine.h"

namespace {
const char kVersion[] = "1.0.0-sim";
}

IMeetingSDK* GetWemeetSDKInstance()
{
    return MeetingEngine::acquire();
}

void ReleaseWemeetSDKInstance()
{
    MeetingEngine::release();
}

void GetWemeetSDKVersion(char* buffer, int size)
{
    if (!buffer || size == 0)
        return;
    // Callers that pass no size promise the documented 16 bytes.
    const size_t room = size < 0 ? 16 : size_t(size);
    const size_t length = std::min(room - 1, sizeof(kVersion) - 1);
    std::memcpy(buffer, kVersion, length);
    buffer[length] = '\0';
}
