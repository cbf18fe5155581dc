#include "cloudroutes.h"

#include "platformcontext.h"
#include "platformlog.h"
#include "platformserver.h"
#include "platformstore.h"
#include "requestinput.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {
QList<int> versionParts(QString v)
{
    v = v.trimmed();
    if (v.startsWith(QLatin1Char('V'), Qt::CaseInsensitive))
        v = v.mid(1);
    QList<int> parts;
    for (const QString& p : v.split(QLatin1Char('.')))
        parts.append(p.toInt());
    return parts;
}
} // namespace

int CloudRoutes::compareVersions(const QString& a, const QString& b)
{
    const QList<int> x = versionParts(a);
    const QList<int> y = versionParts(b);
    for (int i = 0; i < std::max(x.size(), y.size()); ++i) {
        const int l = i < x.size() ? x.at(i) : 0;
        const int r = i < y.size() ? y.at(i) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

void CloudRoutes::install(PlatformServer& server)
{
    PlatformServices& svc = server.services();

    server.json(
        "POST", "/capital-cloud-api/application/portCloudApplication", [&svc](const RequestInput& in) {
            const QString code = in.value("companyCode");
            if (code.isEmpty())
                return Failures::missing(QStringLiteral("companyCode"));
            const PlatformCompany c = svc.accounts.company(code);
            if (!c.valid())
                return ServiceAnswer::fail(QStringLiteral("1002"),
                                           QStringLiteral("企业代码不存在，请重新输入"));
            return ServiceAnswer::ok(
                QJsonObject{{"companyCode", c.code}, {"companyName", c.name}, {"ipoFlag", c.ipoFlag}});
        });

    // The versions offered (newest first) that are newer than the one asking.
    server.json("POST", "/capital-cloud-api/analyze/getLastVersion", [&svc](const RequestInput& in) {
        if (in.value("appType").isEmpty())
            return Failures::missing(QStringLiteral("appType"));
        const QString mine = in.value("version");
        QJsonArray offered =
            QJsonDocument::fromJson(svc.store.setting(QStringLiteral("offeredVersions")).toUtf8()).array();
        QJsonArray newer;
        for (const QJsonValue& v : offered) {
            const QString version = v.toObject().value(QStringLiteral("version")).toString();
            if (mine.isEmpty() || compareVersions(version, mine) > 0)
                newer.append(v);
        }
        return ServiceAnswer::ok(newer);
    });

    // OAuth 2.0 client credentials; the token fields sit at the top level of the envelope.
    server.json("POST", "/oauth/token", [&svc](const RequestInput& in) {
        if (in.value("grant_type") != QLatin1String("client_credentials"))
            return ServiceAnswer::fail(QStringLiteral("unsupported_grant_type"),
                                       QStringLiteral("只支持 client_credentials 授权方式"));
        if (in.value("client_id") != svc.context.clientId ||
            QString::fromStdString(in.raw().get_param_value("client_secret")) != svc.context.clientSecret) {
            PlatformLog::line(
                QStringLiteral("service token refused for client %1").arg(in.value("client_id").left(32)));
            return ServiceAnswer::fail(QStringLiteral("invalid_client"), QStringLiteral("客户端认证失败"));
        }
        const QString token = svc.accounts.issueToken(QStringLiteral("service"), in.value("client_id"),
                                                      svc.context.tokenLifetime);
        ServiceAnswer a = ServiceAnswer::ok();
        a.topLevel = QJsonObject{{"access_token", token},
                                 {"token_type", "bearer"},
                                 {"expires_in", svc.context.tokenLifetime},
                                 {"scope", "server"}};
        return a;
    });
}
