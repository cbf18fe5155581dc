#pragma once

// What the sign-in screen tests share: a scripted platform on a local port, the record
// pointed at it, User.dat written and read directly, and the meeting engine headless.
// Toasts and top-level widgets are found with the shared helpers (screenprobe.h,
// toplevelwidgets.h).

#include "apptestmain.h"
#include "httptestserver.h"
#include "keyboardstops.h"
#include "screenprobe.h"
#include "testrecords.h"
#include "toplevelwidgets.h"

#include "basevalues.h"
#include "signinform.h"

#include <QApplication>
#include <QByteArray>
#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <QtTest>

class Snackbar;

namespace SignInTestKit {

// The platform's sign-in paths, as the scripted server sees them.
inline const QByteArray kCheckPath = "/capital-cloud-api/application/portCloudApplication";
inline const QByteArray kLoginPath = "/capital-idm/api/user/loginByType";
inline const QByteArray kSsoPath = "/capital-idm/api/user/simulateLogin";
inline const QByteArray kUuidLoginPath = "/capital-idm/api/user/simulateLoginByUUID";
inline const QByteArray kCodePath = "/capital-idm/api/user/getVerifyCode";
inline const QByteArray kTokenPath = "/tencent-meeting/user/token";

// The form widget name below screen: formWidget() (screenprobe.h), by the short name the
// sign-in tests read best with.
template <typename T> T w(const QWidget* screen, const char* name)
{
    return formWidget<T>(screen, name);
}

// A screen as the screen before it opens it: placed at pos, shown.
template <typename Screen> QPointer<Screen> showAt(Screen* screen, const QPoint& pos)
{
    screen->move(pos);
    screen->show();
    return screen;
}

// The account screen's three fields, set as typed.
void fillAccountForm(QWidget* screen, const QString& company, const QString& account,
                     const QString& password);

// tabRound() (keyboardstops.h) from the stop the form named first.
QStringList tabRound(QWidget* screen, const char* first, bool backward = false);

// Tabs from the stop first to the stop stop (as focusedStop names it) and presses key there.
// False when Tab never gets there.
bool pressAt(QWidget* screen, const char* first, const QString& stop, Qt::Key key);

// Rows for the two ways a screen's tab chain is set (column "readingOrderPass"): the form's
// own order, and after the reading-order pass the running program makes over every window
// it shows.
void addTabOrderRows();

// Columns of a table of keys pressed where Tab brought the focus: "stop", "key" and
// "outcome" (a "screen <class>" outcome: the screen is replaced by one of that class).
void addKeyColumns();

// Waits until screen has closed and a shown window of className stands in its place, then
// deletes that window. False when it does not come.
bool replacedBy(QWidget* screen, const QString& className);

// The test's main(): the application with the program's identity, an empty record, the test.
template <typename Test> int runTest(int argc, char** argv)
{
    return runAppTest<Test>(argc, argv);
}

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

// User.dat, read and written without the program's functions (requestsTo() and these
// from testrecords.h).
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
