#include "privatefiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NOFOLLOW refuses a link in the last component; O_NONBLOCK keeps a FIFO from holding
// the open for ever; the fstat afterwards refuses everything that is not a regular file.
int openRegular(const QString& path, int flags)
{
    if (path.isEmpty())
        return -1;
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Regular files ignore O_NONBLOCK for reading, but later writes should block normally.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    return fd;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool ensurePrivateDir(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        return false;
    if (!QDir().mkpath(path))
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fchmod(fd, S_IRWXU);
    ::close(fd);
    return true;
}

bool ensurePrivateFile(const QString& path)
{
    const int fd = openRegular(path, O_WRONLY | O_CREAT);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool setAsideUnlessPrivateFile(const QString& path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISREG(st.st_mode) && st.st_size <= maxBytes)
        return true;
    const QByteArray aside = native + ".damaged";
    if (::rename(native.constData(), aside.constData()) == 0)
        return true;
    // An older set-aside entry of another kind (a folder, say) is in the way: it goes.
    const QString asidePath = QFile::decodeName(aside);
    if (!QFile::remove(asidePath))
        QDir(asidePath).removeRecursively();
    return ::rename(native.constData(), aside.constData()) == 0;
}

bool readPrivateFile(const QString& path, qint64 maxBytes, QByteArray* data)
{
    data->clear();
    const int fd = openRegular(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size > maxBytes) {
        ::close(fd);
        return false;
    }
    // Read one byte past the limit, in case the file grew since fstat.
    QByteArray buffer(int(qMin<qint64>(maxBytes, st.st_size) + 1), '\0');
    qint64 got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, size_t(buffer.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes)
        return false;
    buffer.truncate(int(got));
    *data = buffer;
    return true;
}

bool writePrivateFile(const QString& path, const QByteArray& data)
{
    const int fd = openRegular(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

int openPrivateFileForAppend(const QString& path)
{
    return openRegular(path, O_WRONLY | O_CREAT | O_APPEND);
}
