#include "localchannel.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Ours, a real folder (no symlink another user could have planted) and closed to others.
bool isPrivateDir(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

QString privateRuntimeDir()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/') && isPrivateDir(runtime))
        return QFile::decodeName(runtime);

    const QString fallback = QDir::tempPath() + QStringLiteral("/zqmeeting-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(fallback);
    // An existing folder of that name counts only when it is ours and private; another
    // user may have created it first to catch our socket.
    if ((::mkdir(native.constData(), S_IRWXU) == 0 || errno == EEXIST) && isPrivateDir(native))
        return fallback;
    // Then a folder of our own in the user's cache, which nobody else can have made: the
    // single-instance guard must never be left without a place.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = cache + QStringLiteral("/zqmeeting-runtime");
    const QByteArray ownNative = QFile::encodeName(own);
    QDir().mkpath(cache);
    if (::mkdir(ownNative.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QString();
    return isPrivateDir(ownNative) ? own : QString();
}

QString privateRuntimePath(const QString& name)
{
    const QString dir = privateRuntimeDir();
    if (dir.isEmpty() || name.isEmpty())
        return QString();
    return dir + QLatin1Char('/') + name;
}

qint64 localPeerUserId(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return -1;
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
        len != sizeof cred)
        return -1;
    return cred.uid;
}

qint64 currentUserId()
{
    return ::getuid();
}
