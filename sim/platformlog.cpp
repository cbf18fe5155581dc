/*
 * Stamps lines and either prints them or keeps them in a list until release(); one mutex guards
 * the flag, the list and the output.
 */
#include "platformlog.h"

#include <QDateTime>
#include <QStringList>

#include <cstdio>
#include <mutex>

namespace {
std::mutex logMutex;
bool holding = false;
QStringList held;

void writeOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
} // namespace

void PlatformLog::line(const QString& text)
{
    // Stamped before any holding, so a held line shows when it happened.
    const QString stamped =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")) + text;
    std::lock_guard<std::mutex> lock(logMutex);
    if (holding)
        held.append(stamped);
    else
        writeOut(stamped);
}

void PlatformLog::holdBack()
{
    std::lock_guard<std::mutex> lock(logMutex);
    holding = true;
}

void PlatformLog::release()
{
    std::lock_guard<std::mutex> lock(logMutex);
    holding = false;
    // Still under the lock, so new lines cannot overtake the held ones.
    for (const QString& l : held)
        writeOut(l);
    held.clear();
}

QString PlatformLog::mask(const QString& secret)
{
    if (secret.isEmpty())
        return QString();
    // Six shown characters would be half or more of these.
    if (secret.size() <= 12)
        return QStringLiteral("***");
    return secret.left(3) + QStringLiteral("***") + secret.right(3);
}
