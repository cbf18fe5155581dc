// Hostile and malformed platform answers, one table per request class whose refusal must
// fail closed: an answer that is not clearly the success never reads as "" (success). The
// rename dialog on top: a refusal without a message keeps the name the platform holds.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "activityapprovehttp.h"
#include "apptestmain.h"
#include "basevalues.h"
#include "httptestserver.h"
#include "screenprobe.h"
#include "tmmtgnickchangehttp.h"
#include "tmtokenhttp.h"
#include "toplevelwidgets.h"
#include "userrenamedlg.h"

namespace {

// Gives the first argument of the first emission. Silence becomes "<nothing>", which keeps it
// apart from the empty string that stands for success.
QString resultOf(HttpHelper* request, const char* signal, const std::function<void()>& send)
{
    QSignalSpy spy(request, signal);
    send();
    // Five seconds is longer than the 1500 and 3000 ms timeouts the callers set, which leaves a
    // request time to report its own timeout.
    if (!spy.wait(5000))
        return QStringLiteral("<nothing>");
    return spy.at(0).at(0).toString();
}

} // namespace

// A local HTTP server plays the platform. The tests queue their bodies with status 200, so the
// body alone has to decide between success and refusal.
class TestHostileAnswers : public QObject {
    Q_OBJECT

    HttpTestServer server;

    // Shared by the tables whose only column is the body; activityAdmission_data() needs a second
    // one and builds its own.
    void bodies(const QList<QPair<const char*, QByteArray>>& rows)
    {
        QTest::addColumn<QByteArray>("body");
        for (const auto& r : rows)
            QTest::newRow(r.first) << r.second;
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }

    void init()
    {
        *baseValues = BaseValues();
        // Follows the reset of baseValues, which would wipe the address, the tokens and the name
        // again.
        baseValues->serviceUrl = server.baseUrl();
        baseValues->serviceAccessToken = QStringLiteral("svc");
        baseValues->gatewayAccessToken = QStringLiteral("gw");
        baseValues->tmPersonName = QStringLiteral("张伟");
        server.reset();
    }

    // Removes the parentless rename dialog and leftover toasts. renameRefusal() searches all
    // top-level widgets, so an old toast could pass for the next row's.
    void cleanup() { closeAndDeleteTopLevelWidgets(); }

    // Only {"success":true} without a code admits. That row keeps the table honest: a
    // request class that refused every answer would pass all the others.
    void activityAdmission_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("admits");
        QTest::newRow("success without a code")
            << QByteArray(R"({"success":true,"errorCode":"","errorMsg":"","result":null})") << true;
        // Two conditions are tried separately. The key success must be the JSON boolean true, so
        // "true" and 1 are refused; and errorCode must hold no value, so even a numeric 0 beside a
        // true success is refused.
        const QList<QPair<const char*, QByteArray>> refused{
            {"numeric code", R"({"success":false,"errorCode":1,"errorMsg":"x","result":null})"},
            {"empty code", R"({"success":false,"errorCode":"","errorMsg":"","result":null})"},
            {"null code", R"({"success":false,"errorCode":null})"},
            {"object code", R"({"success":false,"errorCode":{"a":1}})"},
            {"no success key", R"({"errorCode":""})"},
            {"success as text", R"({"success":"true","errorCode":""})"},
            {"success as number", R"({"success":1,"errorCode":""})"},
            {"success with a code", R"({"success":true,"errorCode":"010","result":null})"},
            {"success with a numeric code", R"({"success":true,"errorCode":0})"},
            {"array", R"([{"success":true}])"},
        };
        for (const auto& r : refused)
            QTest::newRow(r.first) << r.second << false;
    }

    void activityAdmission()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, admits);
        server.enqueue(ScriptedResponse::raw(200, body, "application/json"));
        ActivityApproveHttp request;
        request.setTimeoutInterval(1500);
        const QString result = resultOf(&request, SIGNAL(sendCheckActivityApproveResultSignal(QString)),
                                        [&] { request.send("m1", "13800000001", "+86"); });
        if (admits)
            QCOMPARE(result, QString());
        else
            QVERIFY2(!result.isEmpty(), "a doubtful answer admitted the user");
    }

    void renameRefusal_data()
    {
        // None of these bodies has a message to show: it is empty, a number or absent. All three
        // must therefore lead to the same general text.
        bodies({
            {"no message", R"({"success":false,"errorCode":"500","errorMsg":"","result":null})"},
            {"numeric message", R"({"success":false,"errorCode":"500","errorMsg":12})"},
            {"no keys", R"({"result":true})"},
        });
    }

    void renameRefusal()
    {
        QFETCH(QByteArray, body);
        server.enqueue(ScriptedResponse::raw(200, body, "application/json"));
        auto* dlg = new userRenameDlg(nullptr);
        dlg->show();
        QSignalSpy renamed(dlg, &userRenameDlg::nickChangedSignal);
        // Differs from the name in baseValues, so finding the old name in the field later proves
        // that the dialog put it back.
        formWidget<QLineEdit*>(dlg, "IEditRename")->setText(QStringLiteral("李四"));
        formWidget<QPushButton*>(dlg, "btnConfirm")->click();
        QVERIFY(server.waitForRequestCount(1));
        // The refusal is told, the dialog stays, and the name is what the platform kept.
        auto toldText = [] {
            // The toast is looked for among the top-level widgets, not inside the dialog.
            // QTRY_COMPARE calls the lambda again on each attempt, so a toast that appears late is
            // still found.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* toast = qobject_cast<Snackbar*>(w))
                    return toast->text();
            return QString();
        };
        QTRY_COMPARE(toldText(), QStringLiteral("操作未成功，请稍后再试"));
        QTRY_COMPARE(formWidget<QLineEdit*>(dlg, "IEditRename")->text(), QStringLiteral("张伟"));
        QVERIFY(dlg->isVisible());
        // Comes after both waits, when the answer has been handled; checked earlier, zero would
        // prove nothing.
        QCOMPARE(renamed.count(), 0);
        QCOMPARE(baseValues->tmPersonName, QStringLiteral("张伟"));
    }

    // Answers the token's waiting screens cannot use are told, never swallowed.
    void tokenNotAnObject_data()
    {
        // The rows fail at different depths: no JSON, JSON that is no object, a result of the
        // wrong type despite success being true, and a body cut off in the middle.
        bodies({
            {"html", "<html>maintenance</html>"},
            {"array", "[1,2]"},
            {"result is text", R"({"success":true,"result":"sdk"})"},
            {"result is array", R"({"success":true,"result":[]})"},
            {"result is null", R"({"success":true,"result":null})"},
            {"truncated", R"({"success":true,"result":{"sdkId":)"},
        });
    }

    void tokenNotAnObject()
    {
        QFETCH(QByteArray, body);
        server.enqueue(ScriptedResponse::raw(200, body, "application/json"));
        TmTokenHttp request;
        request.setTimeoutInterval(3000);
        const QString result = resultOf(&request, SIGNAL(sendTmTokenResultSignal(QString)),
                                        [&] { request.sendUserToken("t", "13800000001", "+86", ""); });
        // Comparing the exact text also rules out "<nothing>", so a request that stays silent
        // fails here.
        QCOMPARE(result, QStringLiteral("服务返回的数据无法识别，请稍后再试"));
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestHostileAnswers>(argc, argv);
}

#include "tst_hostileanswers.moc"
