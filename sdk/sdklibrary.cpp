/*
 * Opens the SDK's shared library on first need and forwards calls through the function pointers
 * found in it. instance() and version() may trigger the load, while instanceIfLoaded(), release()
 * and loaded() see only what an earlier call found. The outcome of one attempt, good or bad, is
 * kept in globals under g_lock until useLibraryFile() permits another, which it does only while
 * nothing is loaded.
 */
#include "sdklibrary.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <dlfcn.h>

namespace SdkLibrary {
namespace {

using InstanceFn = IMeetingSDK* (*)();
using ReleaseFn = void (*)();
using VersionFn = void (*)(char*, int);

struct Entries {
    void* handle = nullptr;
    InstanceFn instance = nullptr;
    ReleaseFn release = nullptr;
    VersionFn version = nullptr;
};

QMutex g_lock;
Entries g_entries;
bool g_tried = false;
QString g_error;
QString g_file;

// Beside the program itself (/proc/self/exe, links resolved): not beside argv[0], which is
// a bare name when the program is started through the link on the search path, and would
// then mean the current folder.
QString besideTheProgram()
{
    // Without an application object the folder is unknown, and the empty result becomes an error
    // in entries().
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("libzqmeetingsdk.so"));
}

const Entries& entries(bool load)
{
    QMutexLocker locker(&g_lock);
    if (g_tried || !load)
        return g_entries;
    // Set before the outcome is known, so a failure is remembered too and later calls don't repeat
    // the dlopen().
    g_tried = true;
    const QString file = g_file.isEmpty() ? besideTheProgram() : g_file;
    if (file.isEmpty()) {
        g_error = QStringLiteral("the program's folder is unknown");
    } else if (void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL)) {
        // Published only when all three symbols resolve, so a non-null handle in g_entries implies
        // usable pointers.
        Entries found;
        found.handle = handle;
        found.instance = reinterpret_cast<InstanceFn>(dlsym(handle, "GetWemeetSDKInstance"));
        found.release = reinterpret_cast<ReleaseFn>(dlsym(handle, "ReleaseWemeetSDKInstance"));
        found.version = reinterpret_cast<VersionFn>(dlsym(handle, "GetWemeetSDKVersion"));
        if (found.instance && found.release && found.version)
            g_entries = found;
        else
            g_error = QStringLiteral("%1 lacks the SDK's entry points").arg(file);
    } else {
        const char* why = dlerror();
        g_error = QString::fromLocal8Bit(why ? why : "dlopen failed");
    }
    if (!g_error.isEmpty())
        qDebug().noquote() << QStringLiteral("会议组件无法加载：%1").arg(g_error);
    return g_entries;
}

} // namespace

IMeetingSDK* instance()
{
    const Entries& e = entries(true);
    return e.instance ? e.instance() : nullptr;
}

IMeetingSDK* instanceIfLoaded()
{
    const Entries& e = entries(false);
    return e.instance ? e.instance() : nullptr;
}

void release()
{
    const Entries& e = entries(false);
    if (e.release)
        e.release();
}

bool version(char* buffer, int size)
{
    const Entries& e = entries(true);
    if (!e.version)
        return false;
    e.version(buffer, size);
    return true;
}

bool loaded()
{
    return entries(false).handle != nullptr;
}

QString error()
{
    QMutexLocker locker(&g_lock);
    return g_error;
}

void useLibraryFile(const QString& path)
{
    QMutexLocker locker(&g_lock);
    // An empty path selects the library beside the program again.
    g_file = path;
    // A failed try is tried again with the new file; a loaded library stays.
    if (!g_entries.handle) {
        g_tried = false;
        g_error.clear();
    }
}

} // namespace SdkLibrary
