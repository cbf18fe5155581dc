#pragma once

// What the in-process end-to-end tests share: the client aimed at a simulator of the
// test's own (PlatformProcess), the session's window as the program makes it, a demo
// user's sign-in started on the real account screen, and the home screen's meeting rows.

#include "platformprocess.h"

#include <QPointer>
#include <QString>

class AccountLogin;
class MainWindow;
class QWidget;
class mtgItem;

namespace E2eKit {

// The record as the program starts it (config.ini read), its service, cloud and identity
// addresses on platform, and the service token fetched as the start screen fetches it.
// The token request's error text: empty when the token came, "no answer" when nothing came
// within 10 s.
QString connectClient(const PlatformProcess& platform);

// A shown account sign-in screen (listed-company edition) sent with a demo account of
// company 600001. Whatever follows the sign-in is the test's to wait for.
QPointer<AccountLogin> sendAccountSignIn(const QString& account,
                                         const QString& password = QStringLiteral("Demo@1234"),
                                         bool rememberPassword = false);

// Starts platform, connects the client to it (connectClient()), loads the meeting settings
// and makes the session's window with its connections, as the program has them. The start
// screen the window opens is closed: these journeys begin on the account screen. Empty when
// all that worked, otherwise what did not.
QString startSession(PlatformProcess& platform, MainWindow*& window);

// The meeting code a home screen's row shows, without the grouping spaces.
QString rowCode(mtgItem* row);
// The row of the meeting with that code among home's rows, null when none shows it.
mtgItem* rowFor(const QWidget* home, const QString& code);
// Clicks the row's join button as a user does.
void clickJoin(mtgItem* row);
// Whether home's meeting list came into view within 10 s.
bool waitForList(const QWidget* home);

} // namespace E2eKit
