#pragma once

#include <QString>

// Random identifiers, token digests and password hashes (libsodium).
class PlatformCrypto {
public:
    static bool init();
    static QString randomHex(int bytes);
    static QString randomDigits(int count);
    // Lower-case letters and digits: short enough for the page addresses behind QR codes.
    static QString randomShortCode(int count);
    // Tokens are kept only as digests, so the data file alone signs nobody in.
    static QString digest(const QString& token);
    static QString hashPassword(const QString& password);
    // The same Argon2id form at a cost that lets a room of demo accounts sign in at once on
    // a laptop; only for the seeded demo password, which is public anyway. Verification
    // reads the cost from the stored string, so every other hash keeps its full cost.
    static QString hashDemoPassword(const QString& password);
    static bool checkPassword(const QString& hash, const QString& password);
};
