#pragma once

// What the in-process end-to-end tests share: the client aimed at a simulator of the
// test's own (PlatformProcess), and a demo user's sign-in started on the real account
// screen.

#include "platformprocess.h"

#include <QPointer>
#include <QString>

class AccountLogin;

namespace E2eKit {

// The record as the program starts it (config.ini read), its service, cloud and identity
// addresses on platform, and the service token fetched as the start screen fetches it.
// The token request's error text: empty when the token came, "no answer" when nothing came
// within 10 s.
QString connectClient(const PlatformProcess& platform);

// A shown account sign-in screen (listed-company edition) sent with a demo account of
// company 600001. Whatever follows the sign-in is the test's to wait for.
QPointer<AccountLogin> sendAccountSignIn(const QString& account, const QString& password = QStringLiteral("Demo@1234"),
                                         bool rememberPassword = false);

} // namespace E2eKit
