/*
 * Sets up what a joining test needs before it opens a dialog: a reset record, scripted server
 * answers and, where wanted, an engine that is already signed in. A test resets first, scripts its
 * routes next and only then drives the widgets, because the routes decide which way the dialog
 * goes. The answers hold fixed ids and addresses that the tests compare with literally, so a value
 * changed here must be changed in their expectations too. Settings pass through baseValues and
 * User.dat, which the tests and the dialogs share.
 */
#include "jointestkit.h"

#include "clientreset.h"
#include "enginecontrol.h"
#include "signinscreen.h"
#include "wemeetmanager.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace JoinTestKit {

void resetEnvironment(HttpTestServer& server)
{
    // Screens of an earlier case must not answer this case's signals.
    deleteTopLevelWidgets();
    resetClientFor(server);
    // Set after the reset so that it is in the record the case uses; guestJoinsWithSettings
    // expects this text in the token request.
    baseValues->serialNo = QStringLiteral("serial-0001");
    SignInScreen::setHomeOpener(nullptr);
}

// The login status steers a guest's join: with 1 the dialog goes on to the SDK, with 2 it asks for
// a phone number, and the tests use 5 as a status it does not know.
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
    // The id differs from the token's default m-1001, so a check that sends m-2001 shows that it
    // took the id from the summary.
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
        // Admission is a success whose result is JSON null, so the caller gets no page address to
        // work with.
        server.setRoute("POST", path, ScriptedResponse::success(QJsonValue()));
        return;
    }
    // Both pages go out whatever the code is, which leaves the choice between them to the screen
    // under test.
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

// Returns false when either step stays unanswered for five seconds or the sign-in reports an error
// text. An engine that is already initialised goes straight to the sign-in.
bool bringUpSignedInSdk()
{
    WeMeetManager* wm = WeMeetManager::instance();
    if (!wm->isInitialized()) {
        // The spy has to exist before initialize() is called, or an early signal would go
        // unrecorded.
        QSignalSpy ready(wm, &WeMeetManager::OnSDKInitializeFinishSignal);
        wm->initialize(QStringLiteral("sdk-id-0"), QStringLiteral("sdk-token-0"),
                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                       baseValues->versionName);
        if (!ready.wait(5000))
            return false;
    }
    baseValues->ssoUrl = QStringLiteral("sso://provider/login?id_token=");
    baseValues->idToken = QStringLiteral("id-token-0");
    QSignalSpy signedIn(wm, &WeMeetManager::OnLoginFinishSignal);
    wm->login();
    // wait() counts signals that arrive while it runs, so the answer has to come after login() has
    // returned. The && keeps first() away from an empty list after a time-out.
    return signedIn.wait(5000) && signedIn.first().first().toString().isEmpty();
}

QString fixturePath(const QString& name)
{
    return qEnvironmentVariable("ZQ_JOIN_FIXTURES") + QLatin1Char('/') + name;
}

} // namespace JoinTestKit
