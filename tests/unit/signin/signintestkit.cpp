#include "signintestkit.h"

#include "basefunctions.h"
#include "clientreset.h"
#include "enginecontrol.h"
#include "processtree.h"
#include "signinscreen.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>

namespace SignInTestKit {

namespace {
int g_homeOpenCount = 0;
QPoint g_lastHomePosition;
int g_programEndCount = 0;

// Ending this process counts instead of ending the test.
class CountingProcessTree : public ProcessTree {
public:
    QList<qint64> childrenOf(qint64, bool* ok) override
    {
        if (ok)
            *ok = true;
        return {};
    }
    bool terminate(qint64 pid, int) override
    {
        // Only the made-up id 4242 counts as the program ending itself. Other ids are also
        // reported as terminated, but leave the count alone.
        if (pid == currentProcessId())
            ++g_programEndCount;
        return true;
    }
    qint64 currentProcessId() override { return 4242; }
};
CountingProcessTree g_processTree;
} // namespace

void resetEnvironment(HttpTestServer& server)
{
    // Screens left from an earlier case must not answer this case's signals.
    deleteTopLevelWidgets<SignInScreen>();
    resetClientFor(server);
    baseValues->cloudUrl = server.baseUrl() + QStringLiteral("capital-cloud-api/");
    // The path parts added here match the prefixes of kCheckPath and kLoginPath, so a changed
    // prefix must be changed in both places.
    baseValues->idmUrl = server.baseUrl() + QStringLiteral("capital-idm/");

    g_homeOpenCount = 0;
    g_lastHomePosition = QPoint();
    g_programEndCount = 0;
    SignInScreen::setHomeOpener([](QWidget* screen) {
        ++g_homeOpenCount;
        // The position is copied during the call, so a case can still read it after the screen has
        // been deleted.
        g_lastHomePosition = screen->pos();
    });
    ProcessTree::setInstance(&g_processTree);
    SignInScreen::setSdkAnswerTimeout(30000);
}

void fillAccountForm(QWidget* screen, const QString& company, const QString& account, const QString& password)
{
    w<QLineEdit*>(screen, "lEditCompanyCode")->setText(company);
    w<QLineEdit*>(screen, "lEditAccount")->setText(account);
    w<QLineEdit*>(screen, "lEditPassword")->setText(password);
}

QJsonObject userResult(const QString& userName)
{
    return QJsonObject{{"zqUserName", userName},
                       {"nickName", userName},
                       {"personName", userName},
                       {"userMobile", "13800000001"},
                       {"companyCode", "600001"},
                       {"gateway_tenant_info", "tenant-1"},
                       {"gateway_access_token", "gateway-token"},
                       {"accessToken", "user-access"},
                       {"refreshToken", "user-refresh"}};
}

QJsonObject tokenResult(int loginStatus)
{
    return QJsonObject{
        {"sdkId", "sdk-id-1"},     {"sdkToken", "sdk-token-1"},  {"ssoUrl", "sso://provider/login?id_token="},
        {"idToken", "id-token-1"}, {"loginStatus", loginStatus}, {"personName", "张三"},
        {"userId", "tm-user-1"}};
}

void routeCompanyCheck(HttpTestServer& server, const QString& ipoFlag)
{
    server.setRoute("POST", kCheckPath, ScriptedResponse::success(QJsonObject{{"ipoFlag", ipoFlag}}));
}

void routeSignIn(HttpTestServer& server)
{
    // One answer serves the password, ticket and UUID sign-ins, so a case tells them apart by the
    // path requested, not by the result.
    const auto ok = ScriptedResponse::success(userResult());
    server.setRoute("POST", kLoginPath, ok);
    server.setRoute("POST", kSsoPath, ok);
    server.setRoute("POST", kUuidLoginPath, ok);
    server.setRoute("POST", kCodePath, ScriptedResponse::success(true));
}

void routeMeetingToken(HttpTestServer& server, int loginStatus)
{
    server.setRoute("POST", kTokenPath, ScriptedResponse::success(tokenResult(loginStatus)));
}

void routeAllSuccess(HttpTestServer& server, const QString& ipoFlag)
{
    routeCompanyCheck(server, ipoFlag);
    routeSignIn(server);
    routeMeetingToken(server);
}

QVariant userDat(const QString& key)
{
    return IniFile::value(userDataFilePath(), key);
}

QStringList userDatKeys()
{
    return IniFile::keys(userDataFilePath());
}

void writeUserDat(const QList<QPair<QString, QVariant>>& values)
{
    IniFile::write(userDataFilePath(), values);
}

int homeOpenCount()
{
    return g_homeOpenCount;
}

QPoint lastHomePosition()
{
    return g_lastHomePosition;
}

int programEndCount()
{
    return g_programEndCount;
}

QStringList tabRound(QWidget* screen, const char* first, bool backward)
{
    // The leading :: is needed: inside this namespace the plain name finds this function first and
    // hides the global one that takes a widget.
    return ::tabRound(screen, w<QWidget*>(screen, first), backward);
}

bool pressAt(QWidget* screen, const char* first, const QString& stop, Qt::Key key)
{
    if (!tabTo(screen, w<QWidget*>(screen, first), stop))
        return false;
    // The key goes to whichever widget holds the focus after tabbing, so the test exercises the
    // real focus path and not a widget picked by name.
    QTest::keyClick(QApplication::focusWidget(), key);
    return true;
}

void addTabOrderRows()
{
    QTest::addColumn<bool>("readingOrderPass");
    QTest::newRow("form's own order") << false;
    QTest::newRow("after the reading-order pass") << true;
}

void addKeyColumns()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");
}

bool replacedBy(QWidget* screen, const QString& className)
{
    const QPointer<QWidget> old = screen;
    QWidget* next = nullptr;
    const bool came = QTest::qWaitFor([&] {
        // Cleared on each poll, so that a window deleted between two polls does not leave a
        // dangling pointer behind.
        next = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->inherits(qPrintable(className)))
                next = top;
        }
        // The QPointer turns null only when the old screen is destroyed; hiding it is not enough.
        return old.isNull() && next;
    });
    // On a time-out next may still point to a shown window, which is removed as well; deleting
    // null does nothing.
    delete next;
    return came;
}

} // namespace SignInTestKit
