#include "processtree.h"

#include <QDebug>

ProcessTree* systemProcessTree();

namespace {
ProcessTree* g_override = nullptr;
}

ProcessTree::~ProcessTree() = default;

ProcessTree* ProcessTree::instance()
{
    return g_override ? g_override : systemProcessTree();
}

void ProcessTree::setInstance(ProcessTree* impl)
{
    g_override = impl;
}

QList<qint64> childProcessIds(qint64 pid)
{
    bool ok = false;
    const QList<qint64> ids = ProcessTree::instance()->childrenOf(pid, &ok);
    if (!ok) {
        qDebug() << "进程快照失败";
        return {};
    }
    return ids;
}

namespace {
// A process that is its own descendant cannot exist, but a list read while processes come
// and go can still show a pid twice; the visited set keeps such a list from looping.
void killTree(ProcessTree* tree, qint64 pid, QList<qint64>& visited)
{
    if (visited.contains(pid))
        return;
    visited.append(pid);
    for (qint64 child : childProcessIds(pid))
        killTree(tree, child, visited);
    tree->terminate(pid, 0);
}
} // namespace

bool killProcessTree(qint64 pid)
{
    ProcessTree* tree = ProcessTree::instance();
    if (pid == -1)
        pid = tree->currentProcessId();
    QList<qint64> visited;
    killTree(tree, pid, visited);
    return true;
}
