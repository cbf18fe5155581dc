#include "e2ekit.h"

#include "accountlogin.h"
#include "basefunctions.h"
#include "screenprobe.h"
#include "servicetokenhttp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace E2eKit {

QString connectClient(const PlatformProcess& platform)
{
    initBaseValues();
    baseValues->serviceUrl = platform.baseUrl();
    baseValues->cloudUrl = platform.baseUrl() + QStringLiteral("capital-cloud-api/");
    baseValues->idmUrl = platform.baseUrl() + QStringLiteral("capital-idm/");
    ServiceTokenHttp token;
    QSignalSpy done(&token, &ServiceTokenHttp::sendServiceTokenResultSignal);
    token.sendServiceToken();
    if (!done.wait(10000))
        return QStringLiteral("no answer");
    return done.first().first().toString();
}

QPointer<AccountLogin> sendAccountSignIn(const QString& account, const QString& password, bool rememberPassword)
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

} // namespace E2eKit
