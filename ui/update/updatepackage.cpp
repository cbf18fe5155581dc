/*
 * Unpacks a zip into a folder in two passes over one open archive. The first walks the entry list
 * and refuses the package on a bad name, a link, a duplicate or too large a declared size,
 * collecting the entries it accepts; the second goes through that collection, creating folders and
 * copying files while it counts the bytes. Failures return through fail(), which stores the text
 * that reason() hands out. A failure in the second pass leaves what was already unpacked in place,
 * so only Result::Unpacked means a complete set.
 */
#include "updatepackage.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVector>

namespace {

constexpr quint32 unixTypeMask = 0170000;
constexpr quint32 unixSymlink = 0120000;

// The upper 16 bits of externalAttr hold the Unix mode: 0120777 masked with 0170000 gives 0120000,
// a link, while a regular file's 0100644 gives 0100000.
bool isSymlinkEntry(const QuaZipFileInfo64& info)
{
    // Whatever system wrote the package: Unix type bits saying "link" are enough.
    return info.isSymbolicLink() || (((info.externalAttr >> 16) & unixTypeMask) == unixSymlink);
}

bool isDirectoryEntry(const QString& name)
{
    return name.endsWith(QLatin1Char('/'));
}

// Whether path lies inside root (both canonical, root without a trailing slash).
bool isInside(const QString& path, const QString& root)
{
    // The added slash keeps a sibling with the same beginning out: "/tmp/update2" does not lie
    // inside "/tmp/update".
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

UpdatePackage::UpdatePackage(const QString& packagePath, const Limits& limits)
    : m_packagePath(packagePath), m_limits(limits)
{
}

bool UpdatePackage::isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // "C:..." is absolute where the package was meant to be unpacked.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    // Whole components are compared, so "a..b" passes, while "a/../b" is refused even though it
    // would stay inside the folder.
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

// Hands result back unchanged, so a caller can record the reason and return in one statement.
UpdatePackage::Result UpdatePackage::fail(Result result, const QString& reason)
{
    m_reason = reason;
    return result;
}

UpdatePackage::Result UpdatePackage::unpackInto(const QString& folder)
{
    // Drops the reason of an earlier call, so that it is empty after a success.
    m_reason.clear();
    if (!QFileInfo(m_packagePath).isFile())
        return fail(Result::NotAZip, QStringLiteral("package missing"));
    QuaZip zip(m_packagePath);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(Result::NotAZip, QStringLiteral("not a readable zip (error %1)").arg(zip.getZipError()));

    const int count = zip.getEntriesCount();
    if (count < 0)
        return fail(Result::NotAZip, QStringLiteral("unreadable entry list"));
    if (count == 0)
        return fail(Result::Empty, QStringLiteral("no entries"));
    if (count > m_limits.maxEntries)
        return fail(Result::TooLarge, QStringLiteral("%1 entries").arg(count));

    // First pass: look at every entry; nothing is written yet.
    QVector<QuaZipFileInfo64> entries;
    entries.reserve(count);
    QSet<QString> seen;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return fail(Result::Corrupt, QStringLiteral("unreadable entry header"));
        if (!isSafeEntryName(info.name))
            return fail(Result::UnsafeEntry, QStringLiteral("unsafe name \"%1\"").arg(info.name));
        if (isSymlinkEntry(info))
            return fail(Result::UnsafeEntry, QStringLiteral("symbolic link \"%1\"").arg(info.name));
        QString key = info.name;
        // Names that lead to the same path must share one key: "bin/" and "bin" both become "bin",
        // and "a/./b" becomes "a/b".
        while (key.endsWith(QLatin1Char('/')))
            key.chop(1);
        key = QDir::cleanPath(key);
        if (seen.contains(key))
            return fail(Result::UnsafeEntry, QStringLiteral("duplicate name \"%1\"").arg(info.name));
        seen.insert(key);
        const qint64 size = qint64(info.uncompressedSize);
        // A declared size beyond the qint64 range turns negative in the cast. Comparing with the
        // room left avoids an overflowing sum: with a limit of 1000 and a total of 900, a size of
        // 200 exceeds the remaining 100.
        if (size < 0 || size > m_limits.maxUnpackedBytes - total)
            return fail(Result::TooLarge,
                        QStringLiteral("more than %1 bytes unpacked").arg(m_limits.maxUnpackedBytes));
        total += size;
        entries.append(info);
    }
    // The loop also ends when moving to the next entry fails, so the error code has to tell that
    // from the real end of the list.
    if (zip.getZipError() != UNZ_OK)
        return fail(Result::Corrupt,
                    QStringLiteral("entry list cut short (error %1)").arg(zip.getZipError()));
    if (entries.size() != count)
        return fail(Result::Corrupt, QStringLiteral("entry count does not match"));

    QDir target(folder);
    if (!target.mkpath(QStringLiteral(".")))
        return fail(Result::WriteFailed, QStringLiteral("cannot create %1").arg(folder));
    // Has to follow mkpath(), since canonicalFilePath() is empty for a path that does not exist.
    // With links resolved here, isInside() can compare like with like.
    const QString root = QFileInfo(target.absolutePath()).canonicalFilePath();
    if (root.isEmpty())
        return fail(Result::WriteFailed, QStringLiteral("cannot resolve %1").arg(folder));

    // Second pass: unpack, never more bytes than were declared.
    qint64 written = 0;
    char buffer[64 * 1024];
    for (const QuaZipFileInfo64& info : entries) {
        const QString path = root + QLatin1Char('/') + info.name;
        if (isDirectoryEntry(info.name)) {
            if (!QDir().mkpath(path))
                return fail(Result::WriteFailed,
                            QStringLiteral("cannot create folder \"%1\"").arg(info.name));
            continue;
        }
        // A zip may list "a/b.txt" without an entry for "a/", so the parent is created here as
        // well.
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return fail(Result::WriteFailed,
                        QStringLiteral("cannot create folder for \"%1\"").arg(info.name));
        // A folder left in the way as a link must not carry the file elsewhere.
        if (!isInside(QFileInfo(parent).canonicalFilePath(), root))
            return fail(Result::UnsafeEntry,
                        QStringLiteral("\"%1\" leads outside the folder").arg(info.name));

        if (!zip.setCurrentFile(info.name))
            return fail(Result::Corrupt, QStringLiteral("cannot find \"%1\" again").arg(info.name));
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly))
            return fail(Result::Corrupt,
                        QStringLiteral("cannot read \"%1\" (error %2)").arg(info.name).arg(in.getZipError()));

        // Replaces whatever is there, a link included, rather than writing through it.
        QFileInfo existing(path);
        // exists() follows a link and is false when its target is gone; isSymLink() catches that
        // case.
        if ((existing.exists() || existing.isSymLink()) && !QFile::remove(path))
            return fail(Result::WriteFailed, QStringLiteral("cannot replace \"%1\"").arg(info.name));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(Result::WriteFailed, QStringLiteral("cannot write \"%1\"").arg(info.name));
        // What an update brings is the user's alone until it has been checked and run.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                           QFileDevice::WriteUser);

        const qint64 declared = qint64(info.uncompressedSize);
        qint64 got = 0;
        // Both limits are tested before the write, so surplus bytes never reach the file. With
        // 100000 bytes declared, reads of 65536 and 34464 pass, and one more byte makes got 100001
        // and stops the unpacking.
        for (;;) {
            const qint64 n = in.read(buffer, sizeof buffer);
            if (n < 0)
                return fail(Result::Corrupt, QStringLiteral("cannot read \"%1\"").arg(info.name));
            if (n == 0)
                break;
            got += n;
            written += n;
            if (got > declared || written > m_limits.maxUnpackedBytes)
                return fail(Result::TooLarge, QStringLiteral("\"%1\" is larger than it says").arg(info.name));
            if (out.write(buffer, n) != n)
                return fail(Result::WriteFailed, QStringLiteral("cannot write \"%1\"").arg(info.name));
        }
        // The checksum is compared when the entry is closed after being read to its end, so the
        // error code is asked for only afterwards.
        in.close();
        if (in.getZipError() != UNZ_OK)
            return fail(
                Result::Corrupt,
                QStringLiteral("\"%1\" fails its check (error %2)").arg(info.name).arg(in.getZipError()));
        if (got != declared)
            return fail(Result::Corrupt, QStringLiteral("\"%1\" is shorter than it says").arg(info.name));
        // QFile buffers its writes, so a full disk may show only here.
        if (!out.flush())
            return fail(Result::WriteFailed, QStringLiteral("cannot write \"%1\"").arg(info.name));
        out.close();
    }
    return Result::Unpacked;
}
