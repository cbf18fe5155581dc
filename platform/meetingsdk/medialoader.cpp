#include "medialoader.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QObject>

#include <dlfcn.h>

namespace MediaLoader {
namespace {

QMutex g_lock;
void* g_library = nullptr;
QString g_error;

// Beside this library (the program's folder in a build or an installation), so that a
// library of the same name elsewhere on the search path is never picked up instead.
QString libraryPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryPath), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname))
            .absoluteDir()
            .filePath("libzqmeetingmedia.so");
    return QStringLiteral("libzqmeetingmedia.so");
}

void* symbol(const char* name)
{
    QMutexLocker locker(&g_lock);
    if (!g_library) {
        const QByteArray path = QFile::encodeName(libraryPath());
        g_library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!g_library) {
            const char* why = dlerror();
            g_error = QString::fromLocal8Bit(why ? why : "dlopen failed");
            return nullptr;
        }
    }
    void* found = dlsym(g_library, name);
    if (!found)
        g_error = QStringLiteral("missing %1").arg(QString::fromLatin1(name));
    return found;
}

} // namespace

void prepare()
{
    if (auto warm = reinterpret_cast<ZqMediaPrepare>(symbol(ZQ_MEDIA_PREPARE)))
        warm();
}

MediaSession* createSession(QObject* parent)
{
    auto create = reinterpret_cast<ZqMediaCreateSession>(symbol(ZQ_MEDIA_CREATE_SESSION));
    return create ? create(parent) : nullptr;
}

void probeDevices(QObject* receiver, std::function<void(const QList<MediaDevice>&)> answer)
{
    if (auto probe = reinterpret_cast<ZqMediaProbeDevices>(symbol(ZQ_MEDIA_PROBE_DEVICES))) {
        probe(receiver, std::move(answer));
        return;
    }
    // Without the library there are no devices to wait for; the answer still comes later,
    // as it would from the library.
    QMetaObject::invokeMethod(
        receiver, [answer = std::move(answer)] { answer({}); }, Qt::QueuedConnection);
}

QString error()
{
    QMutexLocker locker(&g_lock);
    return g_error;
}

} // namespace MediaLoader
