/*
 * Drives the client's widgets inside the test process against a running platform. A session starts
 * by writing the platform's addresses into the shared baseValues and fetching a service token;
 * only then is the main window created, and the row helpers work on the meeting list it shows.
 * Steps that can fail report an error text, where an empty string means success.
 */
#include "e2ekit.h"

#include "accountlogin.h"
#include "basefunctions.h"
#include "mainwindow.h"
#include "mtgitem.h"
#include "screenprobe.h"
#include "servicetokenhttp.h"
#include "splashselect.h"
#include "toplevelwidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace E2eKit {

QString connectClient(const PlatformProcess& platform)
{
    initBaseValues();
    // The paths below are appended without a separator, so baseUrl() has to end in a slash.
    baseValues->serviceUrl = platform.baseUrl();
    baseValues->cloudUrl = platform.baseUrl() + QStringLiteral("capital-cloud-api/");
    baseValues->idmUrl = platform.baseUrl() + QStringLiteral("capital-idm/");
    ServiceTokenHttp token;
    // The spy is connected before the request goes out, so an early answer is still counted.
    QSignalSpy done(&token, &ServiceTokenHttp::sendServiceTokenResultSignal);
    token.sendServiceToken();
    if (!done.wait(10000))
        return QStringLiteral("no answer");
    return done.first().first().toString();
}

// Returns right after the click, without waiting for the sign-in's outcome. The screen has no
// parent; the QPointer turns null if it is deleted meanwhile.
QPointer<AccountLogin> sendAccountSignIn(const QString& account, const QString& password,
                                         bool rememberPassword)
{
    QPointer<AccountLogin> screen = new AccountLogin(QStringLiteral("1"), nullptr);
    screen->show();
    formWidget<QLineEdit*>(screen, "lEditCompanyCode")->setText(QStringLiteral("600001"));
    formWidget<QLineEdit*>(screen, "lEditAccount")->setText(account);
    formWidget<QLineEdit*>(screen, "lEditPassword")->setText(password);
    if (rememberPassword)
        formWidget<QCheckBox*>(screen, "chkBoxRemberPwd")->click();
    formWidget<QPushButton*>(screen, "pBtnAccountLogin")->click();
    return screen;
}

// window is assigned only once the token has arrived; on an earlier error the caller's pointer is
// unchanged.
QString startSession(PlatformProcess& platform, MainWindow*& window)
{
    if (!platform.start())
        return platform.error();
    const QString connectError = connectClient(platform);
    if (!connectError.isEmpty())
        return QStringLiteral("service token: ") + connectError;
    loadMeetingSettings();
    window = new MainWindow;
    connectSessionEvents(nullptr, window);
    if (!QTest::qWaitFor([] { return !QApplication::topLevelWidgets().isEmpty(); }))
        return QStringLiteral("the session's window opened nothing");
    deleteTopLevelWidgets<SplashSelect>();
    return QString();
}

QString rowCode(mtgItem* row)
{
    // The second label holds the code: "会议ID：800 100 200" gives "800100200". With fewer than two
    // labels the result is empty.
    const QList<QLabel*> labels = row->findChildren<QLabel*>(QStringLiteral("normalQLabel"));
    return labels.size() > 1
               ? labels.at(1)->text().remove(QStringLiteral("会议ID：")).remove(QLatin1Char(' '))
               : QString();
}

// The code is compared without spaces; the first match wins, and null means no row has it.
mtgItem* rowFor(const QWidget* home, const QString& code)
{
    for (mtgItem* row : home->findChildren<mtgItem*>()) {
        if (rowCode(row) == code)
            return row;
    }
    return nullptr;
}

void clickJoin(mtgItem* row)
{
    QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("defaultSmallQPushButton")),
                      Qt::LeftButton);
}

// Fails at once when the list does not exist yet; the ten seconds cover only its becoming visible.
bool waitForList(const QWidget* home)
{
    auto* list = home->findChild<QScrollArea*>(QStringLiteral("scMtgList"));
    return list && QTest::qWaitFor([list] { return list->isVisible(); }, 10000);
}

} // namespace E2eKit
