#include "privatefiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ensurePrivateDir(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (!QDir().mkpath(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    ::chmod(native.constData(), S_IRWXU);
    return true;
}

bool ensurePrivateFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    return true;
}
