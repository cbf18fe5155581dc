#pragma once

// What the joining tests share: a scripted platform on a local port, the record pointed at
// it, User.dat written and read directly, the meeting engine headless, and the screens of
// an earlier case gone. Form widgets, toasts and top-level widgets are found with the
// shared helpers (screenprobe.h, toplevelwidgets.h), the keyboard with keyboardstops.h.

#include "httptestserver.h"
#include "keyboardstops.h"
#include "screenprobe.h"
#include "testrecords.h"
#include "toplevelwidgets.h"

#include <QApplication>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace JoinTestKit {

// Fresh record aimed at server (guest: not signed in), SDK engine reset and headless,
// User.dat removed, every top-level widget of an earlier case deleted.
void resetEnvironment(HttpTestServer& server);

// The meeting token's "result" for a guest or a user.
QJsonObject tokenResult(int loginStatus, const QString& meetingName = QStringLiteral("项目周例会"),
                        const QString& meetingId = QStringLiteral("m-1001"));
void routeToken(HttpTestServer& server, int loginStatus,
                const QString& meetingName = QStringLiteral("项目周例会"));
void routeSummary(HttpTestServer& server, const QString& meetingType);
// "" admits, anything else is the refusal's errorCode with both pages in its result.
void routeApproval(HttpTestServer& server, const QString& code);
QString registrationPage();
QString commitmentPage();

// User.dat (requestsTo() and the file access from testrecords.h).
QVariant userDat(const QString& key);
void writeUserDat(const QList<QPair<QString, QVariant>>& values);

// Initialises the headless engine and signs it in, as a completed sign-in leaves it.
bool bringUpSignedInSdk();

// A fixture file under tests/fixtures/join.
QString fixturePath(const QString& name);

} // namespace JoinTestKit
