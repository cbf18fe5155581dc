/*
 * Reads back what a run left behind: a day's log, the scripted server's recorded requests filtered
 * by exact path, and the keys of an INI file. Each INI function opens a QSettings of its own for
 * the one call.
 */
#include "testrecords.h"

#include <QDate>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>

#include <memory>

QString todaysLog(const QString& dataFolder)
{
    const QString folder =
        dataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : dataFolder;
    // The name uses the local date at the moment of the call, so after midnight the new day's file
    // is looked for.
    QFile log(folder + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
              QStringLiteral(".log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QList<RecordedRequest> requestsTo(const HttpTestServer& server, const QByteArray& path)
{
    QList<RecordedRequest> out;
    const auto all = server.requests();
    for (const RecordedRequest& r : all) {
        if (r.path == path)
            out << r;
    }
    return out;
}

namespace IniFile {

namespace {
std::unique_ptr<QSettings> open(const QString& filePath)
{
    auto s = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    // Set before the first read, as Qt 5 otherwise takes INI text for Latin-1.
    s->setIniCodec(QTextCodec::codecForName("UTF-8"));
    return s;
}
} // namespace

QVariant value(const QString& filePath, const QString& key)
{
    return open(filePath)->value(key);
}

QStringList keys(const QString& filePath)
{
    return open(filePath)->allKeys();
}

bool contains(const QString& filePath, const QString& key)
{
    return open(filePath)->contains(key);
}

void write(const QString& filePath, const QList<QPair<QString, QVariant>>& values)
{
    const auto s = open(filePath);
    for (const auto& v : values)
        s->setValue(v.first, v.second);
    s->sync();
}

} // namespace IniFile
