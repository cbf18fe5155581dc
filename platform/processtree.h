#pragma once

#include <QList>
#include <QtGlobal>

// What the client needs to know about and do to processes: the children of a process and
// ending one. The program ends itself (and everything it started, the meeting engine's
// helpers included) through this after the SDK sign-out that follows closing the client.
// Tests install their own implementation so that ending "this process" never ends the
// test runner.
class ProcessTree {
public:
    virtual ~ProcessTree();

    // Ids of the processes whose parent is pid, in ascending order. ok is false when the
    // process list could not be read.
    virtual QList<qint64> childrenOf(qint64 pid, bool* ok) = 0;
    // Ends pid. For the calling process itself this does not return: it ends with exitCode.
    // Other processes cannot be given an exit code here; they are killed.
    virtual bool terminate(qint64 pid, int exitCode) = 0;
    virtual qint64 currentProcessId() = 0;

    // The layer in use: the system's unless a test has installed its own.
    static ProcessTree* instance();
    // Installs impl (not owned) for the rest of the run; nullptr restores the system's.
    static void setInstance(ProcessTree* impl);
};

// Ids of the children of pid; logs "进程快照失败" and gives an empty list when the process
// list cannot be read.
QList<qint64> childProcessIds(qint64 pid);

// Ends pid and, before it, every process below it, deepest first. -1 means this process,
// in which case the call ends the program with exit code 0. Always true.
bool killProcessTree(qint64 pid = -1);
