#pragma once

#include <QString>

// Secrets (tokens, passwords, codes, the client secret) may appear in the log only in this
// shortened form: enough to tell two values apart, never enough to use one.
inline QString maskSecret(const QString& secret)
{
    if (secret.isEmpty())
        return QString();
    if (secret.size() <= 12)
        return QStringLiteral("***");
    return secret.left(3) + QStringLiteral("***") + secret.right(3);
}
