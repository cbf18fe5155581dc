#pragma once

// What the joining tests share: a scripted platform on a local port, the record pointed at
// it, User.dat written and read directly, the meeting engine headless, and the screens of
// an earlier case gone. Form widgets, toasts and top-level widgets are found with the
// shared helpers (screenprobe.h, toplevelwidgets.h).

#include "httptestserver.h"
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

// The keyboard on a shown screen, made the active window as for a person typing into it.
// A stop is named as the form named the widget (its object name where the screen gave it
// none); a label's focused link adds the link's text ("lblRight:《隐私政策》").
QString focusedStop(const QWidget* screen);
// The stops Tab (Shift+Tab) visits from first, given the focus as Tab gives it, until the
// focus is back on first.
QStringList tabRound(QWidget* screen, QWidget* first, bool backward = false);
// Tabs from first until stop has the focus; false (and the stops in the log) when it never has.
bool tabTo(QWidget* screen, QWidget* first, const QString& stop);

// Documents the program hands to the desktop to open (the agreements), caught instead of
// opened while an instance lives.
class OpenedDocuments : public QObject {
    Q_OBJECT
public:
    OpenedDocuments();
    ~OpenedDocuments() override;
    QStringList names;
public slots:
    void open(const QUrl& url);
};

} // namespace JoinTestKit
