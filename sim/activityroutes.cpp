#include "activityroutes.h"

#include "htmlpage.h"
#include "platformserver.h"
#include "requestinput.h"

void ActivityRoutes::install(PlatformServer& server)
{
    PlatformServices& svc = server.services();

    server.json("POST", "(?:/video-meeting)?/tencent-meeting/activity/checkActivityApprove",
                [&server, &svc](const RequestInput& in) {
                    ServiceAnswer failure;
                    if (!server.serviceToken(in, &failure))
                        return failure;
                    QJsonObject body;
                    if (!in.jsonBody(&body))
                        return Failures::badJson();
                    const QString meetingId = body.value(QStringLiteral("meetingId")).toString().trimmed();
                    if (meetingId.isEmpty())
                        return Failures::missing(QStringLiteral("meetingId"));
                    return svc.activities.checkApprove(
                        meetingId, body.value(QStringLiteral("telephone")).toString(),
                        body.value(QStringLiteral("mobileCountryCode")).toString());
                });

    server.json("POST", "(?:/video-meeting)?/interact/activityManageApi/getActivityInfoByMeetingIds",
                [&server, &svc](const RequestInput& in) {
                    ServiceAnswer failure;
                    if (!server.serviceToken(in, &failure))
                        return failure;
                    const QString ids = in.value("meetingIds");
                    if (ids.isEmpty())
                        return Failures::missing(QStringLiteral("meetingIds"));
                    return svc.activities.activityInfo(ids);
                });

    // What the phone shows after scanning the registration ("a") or commitment ("c") code:
    // opening the page completes the step.
    server.page("GET", "/([ac])/([a-z0-9]{1,16})", [&svc](const RequestInput& in, httplib::Response& res) {
        const QString kind = QString::fromStdString(in.raw().matches[1]);
        const ServiceAnswer a = svc.activities.openPage(kind, QString::fromStdString(in.raw().matches[2]));
        const bool registration = kind == QLatin1String("a");
        if (!a.success) {
            res.status = 404;
            res.set_content(HtmlPage::render(a.errorMsg, QStringLiteral("<p>请重新扫码。</p>")),
                            "text/html;charset=utf-8");
            return;
        }
        const QJsonObject r = a.result.toObject();
        const QString body =
            QStringLiteral("<p>%1：%2</p><p>%3</p>")
                .arg(HtmlPage::escape(r.value(QStringLiteral("activityName")).toString()),
                     HtmlPage::escape(r.value(QStringLiteral("name")).toString()),
                     registration ? QStringLiteral("报名成功，请回到电脑端点击“加入会议”。")
                                  : QStringLiteral("承诺函已签署，请回到电脑端点击“加入会议”。"));
        res.set_content(
            HtmlPage::render(registration ? QStringLiteral("活动报名") : QStringLiteral("签署承诺函"), body),
            "text/html;charset=utf-8");
    });

    // The activity-management page the home screen opens in the browser.
    server.page(
        "GET", "(?:/video-meeting)?/ui/interact/backHome/activityManagementDetail/activityBasicInfor",
        [&server, &svc](const RequestInput& in, httplib::Response& res) {
            PlatformUser user;
            ServiceAnswer failure;
            if (!server.gatewayUser(in, &user, &failure)) {
                res.status = 401;
                res.set_content(
                    HtmlPage::render(QStringLiteral("请先登录"), QStringLiteral("<p>登录已失效。</p>")),
                    "text/html;charset=utf-8");
                return;
            }
            const QString name = svc.activities.activityName(in.value("activityId"));
            const QString body =
                name.isEmpty()
                    ? QStringLiteral("<p>活动不存在。</p>")
                    : QStringLiteral("<p>活动：%1</p><p>管理员：%2</p><p>活动信息请在此页面维护。</p>")
                          .arg(HtmlPage::escape(name), HtmlPage::escape(user.personName));
            res.set_content(HtmlPage::render(QStringLiteral("活动管理"), body), "text/html;charset=utf-8");
        });
}
