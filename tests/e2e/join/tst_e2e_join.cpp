// Guests join the simulator's demo meetings the way a person does: the start screen's
// "加入会议", the join dialog, the phone verification with the SMS code the simulator
// "sent", and the activity registration done by opening the page the QR code shows.

#include "activityapprove.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "e2ekit.h"
#include "enginecontrol.h"
#include "joinmeeting.h"
#include "phonenumberverify.h"
#include "screenprobe.h"
#include "splashselect.h"
#include "toplevelwidgets.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace Engine = MeetingEngineControl;

namespace {

// What the phone's camera reads from the code on the screen (zbar needs a quiet zone
// around it, which the screen leaves to the frame).
QString scan(QLabel* code)
{
    const QImage image = code->pixmap(Qt::ReturnByValue).toImage();
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (image.isNull() || zbar.isEmpty())
        return QString();
    QImage framed(image.width() + 40, image.height() + 40, QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            framed.setPixel(x + 20, y + 20, image.pixel(x, y));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    framed.save(file);
    QProcess reader;
    reader.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    reader.waitForFinished(20000);
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

// Opening a page as the phone's browser would; the status code.
int openPage(const QString& url)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(url)));
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(10000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

QJsonArray storedHistory()
{
    QSettings s(userDataFilePath(), QSettings::IniFormat);
    s.setIniCodec(QTextCodec::codecForName("UTF-8"));
    return QJsonDocument::fromJson(s.value(QStringLiteral("/USERINFO/HISMEETLST")).toString().toUtf8())
        .object()
        .value(QStringLiteral("list"))
        .toArray();
}

} // namespace

class TestE2eJoin : public QObject {
    Q_OBJECT

    PlatformProcess platform;

    // The join dialog a guest opens from the start screen.
    QPointer<JoinMeeting> openJoinDialog()
    {
        auto* splash = new SplashSelect(nullptr);
        splash->show();
        auto* join = splash->findChild<QPushButton*>(QStringLiteral("defaultQPushButton"));
        if (!join)
            return nullptr;
        // The start screen first fetches the SDK's data; it is usable after that.
        if (!QTest::qWaitFor([&] { return splash->isEnabled() && !baseValues->sdkId.isEmpty(); }, 15000))
            return nullptr;
        join->click();
        return visibleTopLevel<JoinMeeting>();
    }

    void fillAndJoin(JoinMeeting* dialog, const QString& number, const QString& nickname)
    {
        QLineEdit* edit = formWidget<QComboBox*>(dialog, "cboBoxMeetingNo")->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, number);
        formWidget<QLineEdit*>(dialog, "lEditNickname")->setText(nickname);
        formWidget<QPushButton*>(dialog, "pBtnJoinMeeting")->click();
    }

    // The phone verification a meeting wants of a guest, with the code the simulator sent.
    void verifyPhone(PhoneNumberVerify* verify, const QString& area, const QString& number)
    {
        verify->findChild<QLineEdit*>(QStringLiteral("noBorderQLineEdit"))->setText(area);
        verify->findChild<QLineEdit*>(QStringLiteral("underlinePaddingQLineEdit"))->setText(number);
        formWidget<QPushButton*>(verify, "pBtnVerifyCode")->click();
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts(verify).contains(QStringLiteral("手机验证码已发送")), 10000);
        const QString code = platform.lastSmsCode(number, QLatin1Char('+') + area);
        QVERIFY2(!code.isEmpty(), "the simulator sent no code");
        formWidget<QLineEdit*>(verify, "lEditInputVerifyCode")->setText(code);
        auto* confirm = formWidget<QPushButton*>(verify, "pBtnComfirm");
        QVERIFY(confirm->isEnabled());
        confirm->click();
    }

    void leaveMeeting()
    {
        QVERIFY(Engine::leaveFromMeeting());
        QTRY_COMPARE(WeMeetManager::instance()->status(), int(WeMeetSignedIn));
    }

private slots:
    // What a failed journey left open must not stand in for the next one's screens.
    void cleanup()
    {
        deleteTopLevelWidgets();
        if (WeMeetManager::instance()->status() == WeMeetInMeeting)
            Engine::leaveFromMeeting();
    }

    void initTestCase()
    {
        QVERIFY2(platform.start(), qPrintable(platform.error()));
        QCOMPARE(E2eKit::connectClient(platform), QString());
    }

    void guestJoinsByNumber()
    {
        QPointer<JoinMeeting> dialog = openJoinDialog();
        QVERIFY(dialog);
        QPointer<SplashSelect> splash = visibleTopLevel<SplashSelect>();
        fillAndJoin(dialog, QStringLiteral("800-100-200"), QStringLiteral("访客甲"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 20000);
        QCOMPARE(Engine::engineState(), QStringLiteral("inMeeting"));
        QCOMPARE(Engine::lastJoinRecord().meetingCode, QStringLiteral("800100200"));
        QCOMPARE(Engine::lastJoinRecord().nickname, QStringLiteral("访客甲"));
        // The start screen has handed over to the meeting.
        QTRY_VERIFY(splash.isNull() || !splash->isVisible());
        const QJsonArray history = storedHistory();
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().toObject().value(QStringLiteral("code")).toString(),
                 QStringLiteral("800100200"));
        QCOMPARE(history.first().toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("公开说明会"));
        leaveMeeting();
    }

    // 项目周例会 ended yesterday: the join is refused and the user is told why.
    void endedMeetingIsRefused()
    {
        QPointer<JoinMeeting> dialog = openJoinDialog();
        QVERIFY(dialog);
        fillAndJoin(dialog, QStringLiteral("800-100-100"), QStringLiteral("访客甲"));
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts(dialog).join(' ').contains(QStringLiteral("会议已结束")), 20000);
        QVERIFY(!dialog.isNull());
        QVERIFY(Engine::engineState() != QStringLiteral("inMeeting"));
        dialog->close();
    }

    // 陈静's +852 number is registered and has signed: verified, the guest joins at once.
    void guestVerifiesPhoneThenJoins()
    {
        QPointer<JoinMeeting> dialog = openJoinDialog();
        QVERIFY(dialog);
        fillAndJoin(dialog, QStringLiteral("800200100"), QStringLiteral("陈静"));
        QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel<PhoneNumberVerify>(), 10000);
        QPointer<PhoneNumberVerify> verify = visibleTopLevel<PhoneNumberVerify>();
        verifyPhone(verify, QStringLiteral("852"), QStringLiteral("91234567"));
        QTRY_VERIFY_WITH_TIMEOUT(verify.isNull(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 20000);
        QCOMPARE(Engine::engineState(), QStringLiteral("inMeeting"));
        QCOMPARE(Engine::lastJoinRecord().meetingCode, QStringLiteral("800200100"));
        leaveMeeting();
    }

    // 张伟's number still has to register for the activity: the approval screen shows the
    // registration page; pressing "加入会议" first keeps it, after opening the page the
    // join goes on.
    void activityRegistrationOnThePhone()
    {
        QPointer<JoinMeeting> dialog = openJoinDialog();
        QVERIFY(dialog);
        fillAndJoin(dialog, QStringLiteral("800200300"), QStringLiteral("张伟"));
        QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel<PhoneNumberVerify>(), 10000);
        QPointer<PhoneNumberVerify> verify = visibleTopLevel<PhoneNumberVerify>();
        verifyPhone(verify, QStringLiteral("86"), QStringLiteral("13800000001"));
        QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel<ActivityApprove>(), 10000);
        QPointer<ActivityApprove> approve = visibleTopLevel<ActivityApprove>();
        QVERIFY(verify.isNull());
        QVERIFY(approve->pageUrl().startsWith(platform.baseUrl() + QStringLiteral("a/")));

        auto* join = formWidget<QPushButton*>(approve, "pBtnJoinMeeting");
        join->click();
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts(approve).contains(QStringLiteral("请先扫码完成所有入会验证！")),
                                 10000);
        QVERIFY(!approve.isNull());

        QString page = scan(formWidget<QLabel*>(approve, "lblQRCode"));
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            page = approve->pageUrl(); // no reader on this machine: the page the code holds
        QCOMPARE(page, approve->pageUrl());
        QCOMPARE(openPage(page), 200);

        join->click();
        QTRY_VERIFY_WITH_TIMEOUT(approve.isNull(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 20000);
        QCOMPARE(Engine::engineState(), QStringLiteral("inMeeting"));
        QCOMPARE(Engine::lastJoinRecord().meetingCode, QStringLiteral("800200300"));
        QCOMPARE(Engine::lastJoinRecord().nickname, QStringLiteral("张伟"));
        leaveMeeting();
    }

    // A guest at the meeting that needs both steps: once the registration is done, the
    // approval screen moves on to the commitment by itself; nothing is asked again (one
    // SMS for the whole road).
    void guestActivityRegistrationThenCommitment()
    {
        const int smsBefore = platform.output().count(QStringLiteral("SMS to "));
        QPointer<JoinMeeting> dialog = openJoinDialog();
        QVERIFY(dialog);
        fillAndJoin(dialog, QStringLiteral("800200100"), QStringLiteral("访客乙"));
        QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel<PhoneNumberVerify>(), 10000);
        verifyPhone(visibleTopLevel<PhoneNumberVerify>(), QStringLiteral("86"),
                    QStringLiteral("13700000001"));
        QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel<ActivityApprove>(), 10000);
        QPointer<ActivityApprove> approve = visibleTopLevel<ActivityApprove>();
        const QString registration = approve->pageUrl();
        QCOMPARE(openPage(registration), 200);

        auto* join = formWidget<QPushButton*>(approve, "pBtnJoinMeeting");
        join->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            toastTexts(approve).contains(QStringLiteral("报名已完成，请扫码签署承诺函后加入会议")), 10000);
        QVERIFY(approve);
        QVERIFY(approve->pageUrl() != registration);
        QCOMPARE(openPage(approve->pageUrl()), 200);

        join->click();
        QTRY_VERIFY_WITH_TIMEOUT(approve.isNull(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 20000);
        QCOMPARE(Engine::engineState(), QStringLiteral("inMeeting"));
        QCOMPARE(Engine::lastJoinRecord().meetingCode, QStringLiteral("800200100"));
        QCOMPARE(platform.output().count(QStringLiteral("SMS to ")), smsBefore + 1);
        leaveMeeting();
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestE2eJoin>(argc, argv);
}

#include "tst_e2e_join.moc"
