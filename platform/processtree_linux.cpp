#include "processtree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

namespace {

// /proc/<pid>/stat is "pid (comm) state ppid ...": comm may hold spaces and parentheses,
// so the fields are counted from the last ')'.
qint64 parentOf(const QString& pidDir)
{
    QFile f(QStringLiteral("/proc/") + pidDir + QStringLiteral("/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.read(4096);
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    bool ok = false;
    const qint64 ppid = fields.at(1).toLongLong(&ok);
    return ok ? ppid : -1;
}

class LinuxProcessTree : public ProcessTree {
public:
    QList<qint64> childrenOf(qint64 pid, bool* ok) override
    {
        QList<qint64> result;
        QDir proc(QStringLiteral("/proc"));
        if (!proc.exists()) {
            if (ok)
                *ok = false;
            return result;
        }
        const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : entries) {
            bool isPid = false;
            const qint64 id = name.toLongLong(&isPid);
            if (!isPid || id == pid)
                continue;
            if (parentOf(name) == pid)
                result.append(id);
        }
        std::sort(result.begin(), result.end());
        if (ok)
            *ok = true;
        return result;
    }

    bool terminate(qint64 pid, int exitCode) override
    {
        if (pid <= 0)
            return false;
        if (pid == ::getpid()) {
            // Nothing may run after this: the SDK is already down and every window would
            // only be torn down half-way. The log lines written so far must reach the disk.
            std::fflush(nullptr);
            ::_exit(exitCode);
        }
        return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
    }

    qint64 currentProcessId() override { return ::getpid(); }
};

} // namespace

ProcessTree* systemProcessTree()
{
    static LinuxProcessTree tree;
    return &tree;
}
