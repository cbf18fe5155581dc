#include "jointestkit.h"

#include "clientreset.h"
#include "enginecontrol.h"
#include "signinscreen.h"
#include "wemeetmanager.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace JoinTestKit {

void resetEnvironment(HttpTestServer& server)
{
    // Screens of an earlier case must not answer this case's signals.
    deleteTopLevelWidgets();
    resetClientFor(server);
    baseValues->serialNo = QStringLiteral("serial-0001");
    SignInScreen::setHomeOpener(nullptr);
}

QJsonObject tokenResult(int loginStatus, const QString& meetingName, const QString& meetingId)
{
    return QJsonObject{{"sdkId", "sdk-id-1"},
                       {"sdkToken", "sdk-token-1"},
                       {"ssoUrl", "sso://provider/login?id_token="},
                       {"idToken", "id-token-1"},
                       {"loginStatus", loginStatus},
                       {"personName", "访客"},
                       {"userId", "guest-1"},
                       {"meetingName", meetingName},
                       {"meetingId", meetingId},
                       {"joinUrl", "https://meeting.example/j/1"}};
}

void routeToken(HttpTestServer& server, int loginStatus, const QString& meetingName)
{
    server.setRoute("POST", "/tencent-meeting/user/token",
                    ScriptedResponse::success(tokenResult(loginStatus, meetingName)));
}

void routeSummary(HttpTestServer& server, const QString& meetingType)
{
    server.setRoute("GET", "/tencent-meeting/meeting/meetingSummary",
                    ScriptedResponse::success(QJsonObject{{"meetingId", "m-2001"},
                                                          {"meetingType", meetingType},
                                                          {"joinUrl", "https://meeting.example/j/2"}}));
}

QString registrationPage()
{
    return QStringLiteral("http://127.0.0.1/a/reg001");
}

QString commitmentPage()
{
    return QStringLiteral("http://127.0.0.1/c/sig001");
}

void routeApproval(HttpTestServer& server, const QString& code)
{
    const QByteArray path = "/tencent-meeting/activity/checkActivityApprove";
    if (code.isEmpty()) {
        server.setRoute("POST", path, ScriptedResponse::success(QJsonValue()));
        return;
    }
    server.setRoute("POST", path,
                    ScriptedResponse::failure(code, QStringLiteral("请先完成活动流程"),
                                              QJsonObject{{"activityShortUrl", registrationPage()},
                                                          {"signatureUrl", commitmentPage()},
                                                          {"signatureId", "sig-1"}}));
}

QVariant userDat(const QString& key)
{
    return IniFile::value(userDataFilePath(), key);
}

void writeUserDat(const QList<QPair<QString, QVariant>>& values)
{
    IniFile::write(userDataFilePath(), values);
}

bool bringUpSignedInSdk()
{
    WeMeetManager* wm = WeMeetManager::instance();
    if (!wm->isInitialized()) {
        QSignalSpy ready(wm, &WeMeetManager::OnSDKInitializeFinishSignal);
        wm->initialize(QStringLiteral("sdk-id-0"), QStringLiteral("sdk-token-0"),
                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), baseValues->versionName);
        if (!ready.wait(5000))
            return false;
    }
    baseValues->ssoUrl = QStringLiteral("sso://provider/login?id_token=");
    baseValues->idToken = QStringLiteral("id-token-0");
    QSignalSpy signedIn(wm, &WeMeetManager::OnLoginFinishSignal);
    wm->login();
    return signedIn.wait(5000) && signedIn.first().first().toString().isEmpty();
}

QString fixturePath(const QString& name)
{
    return qEnvironmentVariable("ZQ_JOIN_FIXTURES") + QLatin1Char('/') + name;
}

QString focusedStop(const QWidget* screen)
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !screen->isAncestorOf(focus))
        return QString();
    const QVariant formName = focus->property("formName");
    QString stop = formName.isValid() ? formName.toString() : focus->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(focus); label && label->hasSelectedText())
        stop += QLatin1Char(':') + label->selectedText();
    return stop;
}

QStringList tabRound(QWidget* screen, QWidget* first, bool backward)
{
    QApplication::setActiveWindow(screen);
    if (!QTest::qWaitForWindowActive(screen))
        return {QStringLiteral("window not active")};
    first->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QStringList stops{focusedStop(screen)};
    // Far more presses than either screen has stops, for a chain that never comes back.
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
        if (focusedStop(screen) == stops.first())
            break;
        stops << focusedStop(screen);
    }
    return stops;
}

bool tabTo(QWidget* screen, QWidget* first, const QString& stop)
{
    const QStringList stops = tabRound(screen, first);
    for (int i = 0; i < stops.size() && focusedStop(screen) != stop; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (focusedStop(screen) == stop)
        return true;
    qWarning().noquote() << "Tab never reaches" << stop << "but" << stops.join(QStringLiteral(", "));
    return false;
}

OpenedDocuments::OpenedDocuments()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

OpenedDocuments::~OpenedDocuments()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void OpenedDocuments::open(const QUrl& url)
{
    names << url.fileName();
}

} // namespace JoinTestKit
