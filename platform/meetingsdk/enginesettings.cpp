/*
 * Keeps the process-wide settings, scripted answers and records of the simulated engine, and ties
 * them to two optional files named by the environment. pollControlFile() reads new complete lines
 * and runCommand() turns each into a MeetingEngineControl call, which changes the settings here or
 * asks the current engine to act. writeState() goes the other way and saves a snapshot of the
 * records, in which the SDK token and the join password are masked.
 */
#include "enginesettings.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>

#include "meetingengine.h"

namespace {

using MeetingEngineControl::Operation;

// The names a control line may use for "op", compared exactly and with case. A new Operation needs
// a row here before a control line can script it.
const struct {
    const char* name;
    Operation op;
} kOperationNames[] = {
    {"initialize", Operation::Initialize}, {"login", Operation::Login},
    {"logout", Operation::Logout},         {"join", Operation::JoinMeeting},
    {"leave", Operation::LeaveMeeting},    {"screenCast", Operation::ShowScreenCastView},
    {"showLogs", Operation::ShowLogs},     {"resetSdkState", Operation::ResetSDKState},
    {"jumpUrl", Operation::JumpUrl},       {"action", Operation::PreMeetingAction},
};

// The state file is for test harnesses; the id token in a sign-in address still never
// lands on disk in full.
QString maskedLoginUrl(const QString& url)
{
    const QString token = MeetingEngine::idTokenOf(url);
    if (token.isEmpty())
        return url;
    QString masked = url;
    const int at = masked.lastIndexOf(token);
    // A token that does not occur literally in the address cannot be cut out of it, so the whole
    // address is hidden.
    if (at < 0)
        return QStringLiteral("***");
    // The length stays visible: an address ending in idToken=abcd is written with idToken=***(4).
    masked.replace(at, token.size(), QStringLiteral("***(%1)").arg(token.size()));
    return masked;
}

QString maskedSecret(const QString& secret)
{
    // An empty secret stays empty, so a harness can tell one that never arrived from a masked one.
    return secret.isEmpty() ? secret : QStringLiteral("***(%1)").arg(secret.size());
}

} // namespace

bool engineOperationFromName(const QString& name, Operation* op)
{
    // op is written only on a match, so the caller's start value survives an unknown name.
    for (const auto& entry : kOperationNames) {
        if (name == QLatin1String(entry.name)) {
            *op = entry.op;
            return true;
        }
    }
    return false;
}

EngineSettings& EngineSettings::get()
{
    // Built on the first call, which is when the environment is read. A test must therefore set
    // its variables before anything touches the engine or its settings.
    static EngineSettings settings;
    return settings;
}

EngineSettings::EngineSettings()
{
    // An unset variable and a text that is no number both read as 0, so "true" does not switch
    // headless on.
    headless = qEnvironmentVariableIntValue("ZQ_SDK_ENGINE_HEADLESS") != 0;
    providerUrl = qEnvironmentVariable("ZQ_SDK_PROVIDER_URL");
    m_controlFile = qEnvironmentVariable("ZQ_SDK_ENGINE_CONTROL");
    m_stateFile = qEnvironmentVariable("ZQ_SDK_ENGINE_STATE");
}

bool EngineSettings::takeAnswer(Operation op, Answer* answer)
{
    auto it = script.find(int(op));
    // A used-up queue stays in script as an empty list, which counts the same as no script. In
    // both cases answer is left untouched.
    if (it == script.end() || it->isEmpty())
        return false;
    *answer = it->takeFirst();
    return true;
}

void EngineSettings::clear()
{
    // headless, the two file names and m_controlLinesDone are left alone on purpose of the count:
    // setting it back could make the next poll run the whole control file again, the reset line
    // included. A new setting or record has to be added here to take part in a reset.
    script.clear();
    workerThreadCallbacks = false;
    providerUrl.clear();
    waitingRooms.clear();
    meetingInfo.clear();
    initRecord.clear();
    loginUrls.clear();
    joinRecord = MeetingEngineControl::JoinRecord();
    calls.clear();
    inviteCallback.clear();
    meetingInfoCallback.clear();
    media = QJsonObject();
    mediaNotices.clear();
}

void EngineSettings::logCall(const QString& name)
{
    calls.append(name);
}

void EngineSettings::pollControlFile()
{
    // Commands can call back into the engine, which polls again; one pass at a time.
    if (m_controlFile.isEmpty() || m_polling)
        return;
    QFile file(m_controlFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_polling = true;
    // The split gives one element more than there are newlines. Two finished lines and the start
    // of a third give three elements, so complete is 2 and the third waits for a later poll.
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // A line without its newline may still be being written.
    const int complete = lines.size() - 1;
    // Progress is counted in lines from the top, so the file may only be appended to. After it is
    // replaced by a shorter one, nothing runs until it holds more complete lines than were already
    // done.
    for (int i = m_controlLinesDone; i < complete; ++i) {
        // Counted before the line is looked at, so blank and malformed lines are also passed for
        // good and not reported again on every poll.
        m_controlLinesDone = i + 1;
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // Valid JSON that is not an object, such as a list, is skipped as well, and the lines
        // after it still run.
        if (!doc.isObject()) {
            qWarning() << "MeetingEngine: control line" << i + 1 << "ignored:" << error.errorString();
            continue;
        }
        runCommand(doc.object());
    }
    m_polling = false;
}

void EngineSettings::runCommand(const QJsonObject& command)
{
    namespace C = MeetingEngineControl;
    const QString what = command.value("do").toString();
    Operation op = Operation::Initialize;
    // Only "result" and "noAnswer" look at hasOp. Without a known op they match no branch and end
    // in the unknown-command warning.
    const bool hasOp = engineOperationFromName(command.value("op").toString(), &op);
    // Stays true for commands that just change settings; the engine events replace it with whether
    // the event could happen.
    bool done = true;
    if (what == "result" && hasOp) {
        // Missing members read as 0 or an empty text, so a line with nothing but its op scripts
        // code 0 without a delay.
        C::scriptResult(op, command.value("code").toInt(), command.value("msg").toString(),
                        command.value("delay").toInt());
    } else if (what == "noAnswer" && hasOp) {
        C::scriptNoAnswer(op);
    } else if (what == "waitingRoom") {
        // "enabled" may be left out and then means true; with false the meeting loses its waiting
        // room again.
        C::setWaitingRoom(command.value("meeting").toString(), command.value("enabled").toBool(true));
    } else if (what == "admit") {
        done = C::admitFromWaitingRoom();
    } else if (what == "leaveWaitingRoom") {
        done = C::leaveWaitingRoom();
    } else if (what == "leave") {
        done = C::leaveFromMeeting();
    } else if (what == "invite") {
        done = C::inviteFromMeeting();
    } else if (what == "forceLogout") {
        done = C::forceLogout(command.value("msg").toString());
    } else if (what == "sdkError") {
        done = C::raiseSdkError(command.value("code").toInt(), command.value("msg").toString());
    } else if (what == "resetState") {
        done = C::raiseResetSdkState(command.value("code").toInt(), command.value("msg").toString());
    } else if (what == "tokenExpired") {
        done = C::expireToken();
    } else if (what == "meetingInfo") {
        C::setMeetingInfo(command.value("meeting").toString(), command.value("info").toObject());
    } else if (what == "provider") {
        C::setProviderEndpoint(command.value("url").toString());
    } else if (what == "headless") {
        C::setHeadless(command.value("value").toBool(true));
    } else if (what == "reset") {
        C::reset();
    } else {
        qWarning() << "MeetingEngine: unknown control command" << what;
        return;
    }
    if (!done)
        qWarning() << "MeetingEngine: control command" << what << "not possible in state" << C::engineState();
}

void EngineSettings::writeState(const QString& engineState)
{
    if (m_stateFile.isEmpty())
        return;
    QJsonObject state;
    state["state"] = engineState;
    state["calls"] = QJsonArray::fromStringList(calls);
    // The SDK token and a meeting password are as good as the account or the meeting:
    // a harness needs to see that they arrived, not what they are.
    QStringList record = initRecord;
    // Masking changes the local copy, so lastInitRecord() still returns the real token. The size
    // check covers the time before any Initialize, when the record is empty.
    if (record.size() > 1)
        record[1] = maskedSecret(record.at(1));
    state["initRecord"] = QJsonArray::fromStringList(record);
    QStringList urls;
    for (const QString& url : loginUrls)
        urls << maskedLoginUrl(url);
    state["loginUrls"] = QJsonArray::fromStringList(urls);
    // Before a valid join the member is left out altogether instead of being written with empty
    // values.
    if (joinRecord.valid) {
        QJsonObject join;
        join["meetingCode"] = joinRecord.meetingCode;
        join["nickname"] = joinRecord.nickname;
        join["password"] = maskedSecret(joinRecord.password);
        join["joinUrl"] = joinRecord.joinUrl;
        join["micOn"] = joinRecord.micOn;
        join["cameraOn"] = joinRecord.cameraOn;
        join["fullScreen"] = joinRecord.fullScreen;
        join["showMeetingWindow"] = joinRecord.showMeetingWindow;
        state["joinRecord"] = join;
    }
    QJsonArray invite, info;
    for (int v : inviteCallback)
        invite.append(v);
    for (int v : meetingInfoCallback)
        info.append(v);
    state["inviteCallback"] = invite;
    state["meetingInfoCallback"] = info;
    if (!media.isEmpty())
        state["media"] = media;
    // Only the newest 20 notices are written: of 25 the first 5 are skipped, and with 3 the start
    // of -17 is raised to 0 so that all are kept.
    state["mediaNotices"] = QJsonArray::fromStringList(mediaNotices.mid(qMax(0, mediaNotices.size() - 20)));
    // QSaveFile writes to a temporary file that commit() renames over the target, so a harness
    // reading at any moment finds a whole state, the old or the new one.
    QSaveFile file(m_stateFile);
    if (file.open(QIODevice::WriteOnly)) {
        // It names the account and the meetings: the user's alone, like every other file.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QJsonDocument(state).toJson());
        file.commit();
    }
}
