#pragma once

#include <QString>

// Takes a downloaded update package (a zip) apart into a folder. Every entry is looked at
// before anything is written, and the whole package is refused when one entry could
// write outside the folder (absolute path, "..", a backslash, a symbolic link), when two
// entries have the same name, or when the package is absurdly large (a zip bomb). The
// sizes the package declares are checked again while unpacking, since they can lie.
class UpdatePackage {
public:
    // A package has an installer and its signature; these leave generous room above that.
    struct Limits {
        int maxEntries;
        qint64 maxUnpackedBytes;
    };
    static constexpr Limits defaultLimits{256, qint64(1024) * 1024 * 1024};

    enum class Result {
        Unpacked,
        NotAZip,     // missing, not a zip, or cut short
        Empty,       // a zip without entries
        UnsafeEntry, // an entry that could leave the folder, or a duplicate name
        TooLarge,    // too many entries or too many bytes
        Corrupt,     // an entry that cannot be read back or fails its checksum
        WriteFailed, // the folder or a file in it could not be written
    };

    explicit UpdatePackage(const QString& packagePath, const Limits& limits = defaultLimits);

    Result unpackInto(const QString& folder);

    // What was wrong, for the log (the entry's name included).
    QString reason() const { return m_reason; }

    // Whether a name stored in a zip may be unpacked below a folder as it is.
    static bool isSafeEntryName(const QString& name);

private:
    Result fail(Result result, const QString& reason);

    QString m_packagePath;
    Limits m_limits;
    QString m_reason;
};
