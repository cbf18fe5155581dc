#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include "basevalues.h"

class QApplication;

// Settings files and small helpers shared by every layer. GUI thread only, like the
// record they fill. Each settings function opens and closes its own settings object, so
// what it wrote is on disk when it returns.

// config.ini beside the program into fields 1-11, then ensureSerialNumber().
void initBaseValues();
void ensureSerialNumber();
QString makeSerialNumber();

void loadLoginInfo();
void saveAccountLoginInfo(bool autoLogin);
void savePhoneLoginInfo(bool autoLogin);
void saveWxLoginInfo(bool autoLogin);
void loadUserInfo();
void saveUserInfo();
void saveMeetingHistory();
void loadMeetingSettings();
void saveMeetingSettings();

QString encodeSavedPassword(const QString& password);
QString decodeSavedPassword(const QString& stored);

void loadStyleSheet(const QString& path);
void installTranslators(QApplication* app);
QMap<QString, QString> parseAppParameter(const QString& text);
QString formatMeetingCode(const QString& code, const QString& separator);
QJsonObject findObjectInArray(const QJsonArray& array, const QString& key, int value);
bool openAgreementDocument(const QString& link);

// Paths the functions above use. config.ini is the one beside the program unless another
// was set (tests, which share the program's folder); without one there, the installation's
// (/etc/zqmeeting/config.ini, the package's configuration file, which keeps an
// administrator's edits across upgrades).
QString configFilePath();
// The config.ini beside the program when there is one (a build run where it was built),
// else installedFile when that exists, else the one beside the program (defaults apply).
QString findConfigFile(const QString& programDir, const QString& installedFile);
void setConfigFilePath(const QString& path);
QString appDataFolder();
QString userDataFilePath();
