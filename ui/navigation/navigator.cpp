#include "navigator.h"

#include "accountlogin.h"
#include "homescreen.h"
#include "phonelogin.h"
#include "phonenumberpatch.h"
#include "qrcodelogin.h"
#include "splashselect.h"

#include <QPointer>

namespace {

QPointer<Navigator>& current()
{
    static QPointer<Navigator> navigator;
    return navigator;
}

} // namespace

Navigator::Navigator(QObject* parent) : QObject(parent)
{
    current() = this;
}

Navigator::~Navigator() = default;

Navigator* Navigator::instance()
{
    if (!current())
        new Navigator(nullptr); // lives for the rest of the run, like the main window's
    return current();
}

QWidget* Navigator::startScreen(bool autoLogin)
{
    auto* start = new SplashSelect(nullptr);
    start->setAutoLoginEnabled(autoLogin);
    // Start screens are also opened by other screens' return buttons; closing any of them
    // must be able to end the program, not only the first one.
    connect(start, &SplashSelect::closeSelfSignal, this, &Navigator::endRequested);
    return start;
}

QWidget* Navigator::accountLogin(const QString& type)
{
    return new AccountLogin(type, nullptr);
}

QWidget* Navigator::phoneLogin(const QString& type)
{
    return new PhoneLogin(type, nullptr);
}

QWidget* Navigator::qrCodeLogin(const QString& origin)
{
    return new QRCodeLogin(origin, nullptr);
}

QWidget* Navigator::phoneNumberPatch(int signInKind)
{
    return new PhoneNumberPatch(signInKind, nullptr);
}

QWidget* Navigator::homeScreen()
{
    return new HomeScreen(nullptr);
}

void Navigator::signInByLink(QWidget* accountLoginScreen, const QString& companyCode, const QString& userName,
                             const QString& ticket)
{
    if (auto* login = qobject_cast<AccountLogin*>(accountLoginScreen))
        login->ssoLogin(companyCode, userName, ticket);
}
