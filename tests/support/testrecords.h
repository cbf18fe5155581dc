#pragma once

// What a test reads back after the program ran: the requests the scripted server saw for a
// path, and an INI file (User.dat) read and written directly, without the program's own
// functions, so that a test does not check the program against itself.

#include "httptestserver.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The day's log the program writes into a data folder ("<folder>/<yyyy-MM-dd>.log"),
// empty while there is none. Without a folder: this process's own application data folder.
QString todaysLog(const QString& dataFolder = QString());

// Requests that reached path (e.g. "/capital-idm/api/user/loginByType"), in arrival order.
QList<RecordedRequest> requestsTo(const HttpTestServer& server, const QByteArray& path);

// The file as the program keeps it: INI format, UTF-8.
namespace IniFile {
QVariant value(const QString& filePath, const QString& key);
QStringList keys(const QString& filePath);
// Whether the file has key ("/GROUP/NAME" or "GROUP/NAME"), whatever its value.
bool contains(const QString& filePath, const QString& key);
void write(const QString& filePath, const QList<QPair<QString, QVariant>>& values);
} // namespace IniFile
