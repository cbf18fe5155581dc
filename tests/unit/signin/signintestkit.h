#pragma once

// What the sign-in screen tests share: a scripted platform on a local port, the record
// pointed at it, User.dat written and read directly, and the meeting engine headless.
// Toasts and top-level widgets are found with the shared helpers (screenprobe.h,
// toplevelwidgets.h).

#include "httptestserver.h"
#include "screenprobe.h"
#include "toplevelwidgets.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class Snackbar;

namespace SignInTestKit {

// Fresh record aimed at server, SDK engine reset, User.dat removed, screen hooks set.
void resetEnvironment(HttpTestServer& server);

// The platform's answers for one successful sign-in.
QJsonObject userResult(const QString& userName = QStringLiteral("张三"));
QJsonObject tokenResult(int loginStatus = 1);
// Routes for the company check (ipoFlag), the sign-in, the SMS code and the meeting token.
void routeCompanyCheck(HttpTestServer& server, const QString& ipoFlag);
void routeSignIn(HttpTestServer& server);
void routeMeetingToken(HttpTestServer& server, int loginStatus = 1);
void routeAllSuccess(HttpTestServer& server, const QString& ipoFlag = QStringLiteral("0"));

// Requests that reached path (e.g. "/capital-idm/api/user/loginByType").
QList<RecordedRequest> requestsTo(const HttpTestServer& server, const QByteArray& path);

// User.dat, read and written without the program's functions.
QVariant userDat(const QString& key);
QStringList userDatKeys();
void writeUserDat(const QList<QPair<QString, QVariant>>& values);

// Whether the home screen (or what stands in for it in the test) was opened, and from which
// screen position.
int homeOpenCount();
QPoint lastHomePosition();
// How often a screen asked to end the program.
int programEndCount();

} // namespace SignInTestKit
