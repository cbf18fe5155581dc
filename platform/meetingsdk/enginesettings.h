#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "enginecontrol.h"

// What tests and control files have told the engine, and what the engine has been given.
// Lives for the whole process, independent of the SDK object. GUI thread only.
class EngineSettings {
public:
    struct Answer {
        int code = 0;
        QString msg;
        int delayMs = 0;
        bool silent = false;
    };

    static EngineSettings& get();

    // Takes the next scripted answer of op; false when none is queued.
    bool takeAnswer(MeetingEngineControl::Operation op, Answer* answer);
    void clear();
    bool hasControlFile() const { return !m_controlFile.isEmpty(); }
    void logCall(const QString& name);
    // Executes the lines of the control file that were added since the last poll.
    void pollControlFile();
    // Rewrites the state file (when one is configured).
    void writeState(const QString& engineState);

    QMap<int, QList<Answer>> script;
    bool headless = false;
    bool workerThreadCallbacks = false;
    QString providerUrl;
    QSet<QString> waitingRooms;
    QMap<QString, QJsonObject> meetingInfo;

    QStringList initRecord;
    QStringList loginUrls;
    MeetingEngineControl::JoinRecord joinRecord;
    QStringList calls;
    QList<int> inviteCallback;
    QList<int> meetingInfoCallback;
    // The meeting room as the engine last saw it, and what it told the user.
    QJsonObject media;
    QStringList mediaNotices;

private:
    EngineSettings();
    void runCommand(const QJsonObject& command);

    QString m_controlFile;
    QString m_stateFile;
    int m_controlLinesDone = 0;
    bool m_polling = false;
};

// Operation named as in control files ("login", "join", ...); false for an unknown name.
bool engineOperationFromName(const QString& name, MeetingEngineControl::Operation* op);
