/*
 * Answers requests that are opened directly rather than through the client's JSON services: HTML
 * pages, the download of the update package and the provider's checks of SDK and sign-on tokens.
 * The handlers fill the httplib response themselves, through html() for pages and json() for
 * service answers, while the package is streamed from disk. The data comes from the same service
 * objects that the meeting endpoints use.
 */
#include "pageroutes.h"

#include "htmlpage.h"
#include "platformcontext.h"
#include "platformserver.h"
#include "platformstore.h"
#include "requestinput.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The body is ready-made HTML, so callers pass every inserted value through HtmlPage::escape()
// first.
void html(httplib::Response& res, const QString& title, const QString& body, int status = 200)
{
    res.status = status;
    res.set_content(HtmlPage::render(title, body), "text/html;charset=utf-8");
}

// Leaves the HTTP status alone: a refused check is told by the JSON body, not by a status code.
void json(httplib::Response& res, const ServiceAnswer& a)
{
    const QByteArray body = QJsonDocument(a.toJson()).toJson(QJsonDocument::Compact);
    res.set_content(body.constData(), size_t(body.size()), "application/json;charset=utf-8");
}
} // namespace

void PageRoutes::install(PlatformServer& server)
{
    PlatformServices& svc = server.services();

    server.page("GET", "/", [&svc](const RequestInput&, httplib::Response& res) {
        html(res, QStringLiteral("澄屿平台模拟服务"),
             QStringLiteral("<p>本机平台模拟服务运行中：%1</p><p><a "
                            "href=\"/index.php?s=/2&amp;page_id=194\">使用指南</a></p>")
                 .arg(HtmlPage::escape(svc.context.baseUrl)));
    });

    // The phone's view of a WeChat sign-in code: opening it scans and binds the code with
    // the first bound WeChat identity, or with the one named by "wx" (an openId).
    server.page("GET", "/q/([a-z0-9]{1,16})", [&svc](const RequestInput& in, httplib::Response& res) {
        // The path pattern has already limited the code to 1 to 16 lower-case letters and digits.
        const ServiceAnswer a =
            svc.accounts.scanQr(QString::fromStdString(in.raw().matches[1]), in.value("wx"), true);
        if (!a.success) {
            // Error 1007 is shown as a normal page with status 200; any other failure gives 404.
            html(res, QStringLiteral("扫码失败"),
                 QStringLiteral("<p>%1</p>").arg(HtmlPage::escape(a.errorMsg)),
                 a.errorCode == QLatin1String("1007") ? 200 : 404);
            return;
        }
        const QJsonObject r = a.result.toObject();
        // Both values go into one arg() call, which replaces them in a single pass. With two
        // chained calls, a "%2" inside the person's name would be taken for the second
        // placeholder.
        html(res, QStringLiteral("扫码完成"),
             QStringLiteral("<p>已使用微信登录：%1（%2）</p><p>请回到电脑端继续。</p>")
                 .arg(HtmlPage::escape(r.value(QStringLiteral("personName")).toString()),
                      HtmlPage::escape(r.value(QStringLiteral("account")).toString())));
    });

    server.page("GET", "/j/([0-9]{1,20})", [&svc](const RequestInput& in, httplib::Response& res) {
        // Looked up by meeting number, the default of meeting(), as joinUrl() puts the number into
        // the link. The lookup does its own locking.
        const SqliteDb::Row m = svc.meetings.meeting(QString::fromStdString(in.raw().matches[1]));
        if (m.isEmpty()) {
            html(res, QStringLiteral("会议不存在"), QStringLiteral("<p>请检查会议号。</p>"), 404);
            return;
        }
        html(res, m.value("subject").toString(),
             QStringLiteral("<p>会议号：%1</p><p>请打开澄屿云会议，输入会议号加入会议。</p>")
                 .arg(HtmlPage::escape(m.value("code").toString())));
    });

    // The query string plays no part: the link on the start page and any other query get this same
    // guide.
    server.page("GET", "/index.php", [](const RequestInput&, httplib::Response& res) {
        html(res, QStringLiteral("澄屿云会议使用指南"),
             QStringLiteral(
                 "<ol><li>选择版本，输入企业代码登录。</li><li>在首页预定、加入或发起快速会议。</li>"
                 "<li>活动会议需先扫码完成报名与承诺函签署。</li></ol>"));
    });

    server.page("GET", "/new/UpdateDescription.html", [&svc](const RequestInput&, httplib::Response& res) {
        // The setting holds a JSON array as text. If it is missing or malformed the array is
        // empty, no section is built, and the page says that the version is current.
        const QJsonArray offered =
            QJsonDocument::fromJson(svc.store.setting(QStringLiteral("offeredVersions")).toUtf8()).array();
        QString body;
        for (const QJsonValue& v : offered) {
            const QJsonObject o = v.toObject();
            // Escaped first, and only then are line ends turned into tags; the other way round the
            // tags themselves would be escaped and shown as text.
            body += QStringLiteral("<h2>V%1</h2><p>%2</p>")
                        .arg(HtmlPage::escape(o.value(QStringLiteral("version")).toString()),
                             HtmlPage::escape(o.value(QStringLiteral("updateContent")).toString())
                                 .replace(QLatin1Char('\n'), QStringLiteral("<br>")));
        }
        html(res, QStringLiteral("更新说明"),
             body.isEmpty() ? QStringLiteral("<p>当前已是最新版本。</p>") : body);
    });

    server.page(
        "GET", "/DEViziVodedor/update/DEViziVodedor_Windows_UpdateInstaller.zip",
        [&svc](const RequestInput&, httplib::Response& res) {
            // Read at each request, so a changed setting applies to the next download without a
            // restart.
            const QString path = svc.store.setting(QStringLiteral("updatePackage"));
            const QFileInfo info(path);
            if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
                html(res, QStringLiteral("更新包不存在"), QStringLiteral("<p>没有可下载的更新包。</p>"), 404);
                return;
            }
            const size_t size = size_t(info.size());
            // httplib calls the provider after this handler has returned, again and again until
            // size bytes are sent. The path is therefore captured by value.
            res.set_content_provider(
                size, "application/zip", [path](size_t offset, size_t length, httplib::DataSink& sink) {
                    // Opened anew for each piece and moved to the requested offset, so no file
                    // handle has to be kept between calls.
                    QFile f(path);
                    if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(offset)))
                        return false;
                    // At most 256 KiB are held in memory per call: a file of 600 KiB goes out as
                    // 256, 256 and 88.
                    const QByteArray chunk = f.read(qint64(std::min<size_t>(length, 256 * 1024)));
                    // Nothing to read before the announced size is reached means the file has
                    // shrunk. Returning false ends the transfer; otherwise the same offset would
                    // be asked for again without progress.
                    if (chunk.isEmpty())
                        return false;
                    return sink.write(chunk.constData(), size_t(chunk.size()));
                });
        });

    // Provider checks of the SDK stand-in.
    server.page("GET", "/provider/sso/check", [&svc](const RequestInput& in, httplib::Response& res) {
        json(res, svc.sdk.checkSso(in.value("ssoUrl"), in.value("idToken")));
    });
    // The single-sign-on address itself: ssoUrl followed by the id token.
    server.page("GET", "/provider/sso/login", [&svc](const RequestInput& in, httplib::Response& res) {
        // Uses the same check as above, with the service's own address in place of one from the
        // request.
        json(res, svc.sdk.checkSso(svc.sdk.ssoUrl(), in.value("idToken")));
    });
    server.page("GET", "/provider/sdk/check", [&svc](const RequestInput& in, httplib::Response& res) {
        json(res, svc.sdk.checkSdk(in.value("sdkId"), in.value("sdkToken")));
    });
    server.page("GET", "/provider/meeting", [&svc](const RequestInput& in, httplib::Response& res) {
        // The SDK token is checked before the meeting number is looked at, and its refusal is
        // passed on unchanged.
        const ServiceAnswer sdk = svc.sdk.checkSdk(in.value("sdkId"), in.value("sdkToken"));
        if (!sdk.success) {
            json(res, sdk);
            return;
        }
        // Spaces between the groups are dropped as in meetingroutes.cpp, so the number can be
        // given as typed.
        const QString code = in.value("meetingCode").remove(QLatin1Char(' '));
        json(res, code.isEmpty() ? Failures::missing(QStringLiteral("meetingCode"))
                                 : svc.sdk.providerMeeting(code));
    });
}
