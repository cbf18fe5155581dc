/*
 * Lets tests and control lines steer the simulated engine and read what it was given. Settings and
 * records go straight to the one EngineSettings object and work without an engine. Events and
 * window queries look up MeetingEngine::current() on each call and return false or a fallback
 * value when there is none. No state is kept here.
 */
#include "enginecontrol.h"

#include "enginesettings.h"
#include "meetingengine.h"

namespace MeetingEngineControl {

void reset()
{
    EngineSettings::get().clear();
}

void scriptResult(Operation op, int code, const QString& msg, int delayMs)
{
    EngineSettings::Answer answer;
    answer.code = code;
    answer.msg = msg;
    answer.delayMs = delayMs;
    // The first answer for an operation creates its queue, and takeAnswer() takes from the front:
    // scripting code 1 and then code 0 for a login makes the first login answer 1 and the second
    // 0.
    EngineSettings::get().script[int(op)].append(answer);
}

void scriptNoAnswer(Operation op)
{
    EngineSettings::Answer answer;
    // A silent answer takes its turn in the same queue as scripted results: after one
    // scriptResult() for the operation, the silence falls on the second call.
    answer.silent = true;
    EngineSettings::get().script[int(op)].append(answer);
}

void setHeadless(bool headless)
{
    EngineSettings::get().headless = headless;
}

bool headless()
{
    return EngineSettings::get().headless;
}

void setProviderEndpoint(const QString& url)
{
    EngineSettings::get().providerUrl = url;
}

QString providerEndpoint()
{
    return EngineSettings::get().providerUrl;
}

void setWaitingRoom(const QString& meetingCode, bool enabled)
{
    // The code "*" is stored like any other, so turning off a single meeting leaves a stored "*"
    // in force.
    if (enabled)
        EngineSettings::get().waitingRooms.insert(meetingCode);
    else
        EngineSettings::get().waitingRooms.remove(meetingCode);
}

void setMeetingInfo(const QString& meetingCode, const QJsonObject& info)
{
    // The object is stored as given; it is not merged here with one set earlier for the same
    // meeting.
    EngineSettings::get().meetingInfo.insert(meetingCode, info);
}

void setCallbacksFromWorkerThread(bool worker)
{
    EngineSettings::get().workerThreadCallbacks = worker;
}

bool admitFromWaitingRoom()
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine && engine->admitFromWaitingRoom();
}

bool leaveWaitingRoom()
{
    MeetingEngine* engine = MeetingEngine::current();
    // leaveFromUi() also serves leaveFromMeeting(), so the state is checked first; otherwise a
    // command meant for the waiting room could end a running meeting.
    return engine && engine->stateName() == QLatin1String("waitingRoom") && engine->leaveFromUi();
}

bool leaveFromMeeting()
{
    MeetingEngine* engine = MeetingEngine::current();
    // The counterpart of leaveWaitingRoom(): refused while the user still waits to be admitted.
    return engine && engine->stateName() == QLatin1String("inMeeting") && engine->leaveFromUi();
}

bool inviteFromMeeting()
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine && engine->invite();
}

bool forceLogout(const QString& msg)
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine && engine->forceLogout(msg);
}

bool raiseSdkError(int code, const QString& msg)
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine && engine->raiseSdkError(code, msg);
}

bool raiseResetSdkState(int code, const QString& msg)
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine && engine->raiseResetSdkState(code, msg);
}

bool expireToken()
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine && engine->expireToken();
}

QStringList lastInitRecord()
{
    return EngineSettings::get().initRecord;
}

QStringList loginUrls()
{
    return EngineSettings::get().loginUrls;
}

QString lastLoginUrl()
{
    const QStringList& urls = EngineSettings::get().loginUrls;
    // last() must not be called on an empty list, so before any sign-in the answer is an empty
    // text.
    return urls.isEmpty() ? QString() : urls.last();
}

JoinRecord lastJoinRecord()
{
    return EngineSettings::get().joinRecord;
}

QStringList calls()
{
    return EngineSettings::get().calls;
}

int callCount(const QString& name)
{
    // Names are compared exactly, so ask for "Initialize" as logged, not for "initialize" as in
    // the control lines.
    return EngineSettings::get().calls.count(name);
}

QString inviteInfoJson()
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine ? engine->inviteInfoJson() : QString();
}

QList<int> inviteCallbackSetting()
{
    return EngineSettings::get().inviteCallback;
}

QList<int> meetingInfoCallbackSetting()
{
    return EngineSettings::get().meetingInfoCallback;
}

QString engineState()
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine ? engine->stateName() : QStringLiteral("none");
}

QWidget* meetingWindow()
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine ? engine->meetingWindow() : nullptr;
}

QWidget* screenCastView()
{
    MeetingEngine* engine = MeetingEngine::current();
    return engine ? engine->screenCastView() : nullptr;
}

} // namespace MeetingEngineControl
