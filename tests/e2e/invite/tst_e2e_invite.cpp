// A demo user asks for a listed meeting's invitation and copies it, invites from inside a
// meeting through the meeting window's own button, and renames themselves; the next
// meeting is joined under the new name.

#include "accountlogin.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "e2ekit.h"
#include "enginecontrol.h"
#include "homescreen.h"
#include "invitetext.h"
#include "mainwindow.h"
#include "mtgitem.h"
#include "rowmenu.h"
#include "sharemeeting.h"
#include "signinform.h"
#include "tmmtginvitehttp.h"
#include "toplevelwidgets.h"
#include "userpop.h"
#include "userrenamedlg.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using SignInForm::findFormWidget;

namespace {

// Plain text leaves out any formatting and ends its lines with \n, which the comparisons below are
// written for.
QString shownText(ShareMeeting* dlg)
{
    return findFormWidget<QTextEdit*>(dlg, "txtEditShareInfo")->toPlainText();
}

} // namespace

// The slots share one signed-in session and run in the order they are declared. Each begins on the
// home screen in home and must end with one there; those that join a meeting leave it and pick up
// the new screen. The rename comes last because it changes the user's name for the rest of the
// session, while the first slot expects the demo name in the invitation.
class TestE2eInvite : public QObject {
    Q_OBJECT

    PlatformProcess platform;
    QPointer<HomeScreen> home;
    MainWindow* mainWindow = nullptr;

    // Rows belong to the current home screen, so one fetched before a join must not be used after
    // it.
    mtgItem* rowFor(const QString& code) const { return E2eKit::rowFor(home, code); }

    bool waitForList() const { return E2eKit::waitForList(home); }

private slots:
    // The sign-in is done here because every slot needs it; when initTestCase() fails, Qt Test
    // skips the slots.
    void initTestCase()
    {
        QCOMPARE(E2eKit::startSession(platform, mainWindow), QString());

        E2eKit::sendAccountSignIn(QStringLiteral("zhangwei"));
        QTRY_VERIFY_WITH_TIMEOUT((home = visibleTopLevel<HomeScreen>()), 20000);
        QVERIFY(waitForList());
    }

    void listedMeetingInvitationIsShownAndCopied()
    {
        // The board meeting has a password: its invitation carries it.
        mtgItem* row = rowFor(QStringLiteral("800100300"));
        QVERIFY(row);
        QAction* invite = rowMenuEntry(row, QStringLiteral("邀请信息"));
        QVERIFY(invite);
        invite->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel<ShareMeeting>(), 10000);
        ShareMeeting* dlg = visibleTopLevel<ShareMeeting>();
        const QString text = shownText(dlg);

        // What the service answers for this meeting, asked the same way.
        TmMtgInviteHttp request;
        QSignalSpy answered(&request, &TmMtgInviteHttp::sendTmMtgInviteResultSignal);
        request.send(baseValues->gatewayTenantInfo, QStringLiteral("800100300"));
        QVERIFY(answered.wait(10000));
        const QString answer = answered.first().first().toString();
        // The answer is a tag followed by JSON. The tag "info:" has five characters, which mid(5)
        // below cuts off before parsing.
        QVERIFY(answer.startsWith(QStringLiteral("info:")));
        const QJsonObject info = QJsonDocument::fromJson(answer.mid(5).toUtf8()).object();
        // This compares against the program's own formatter and so cannot show a mistake in the
        // formatter itself. The literal texts below pin down what it must produce.
        QCOMPARE(text, InviteText::fromServiceAnswer(info));

        QVERIFY(
            text.startsWith(QStringLiteral("张伟 邀请您加入澄屿会议\n\n会议主题：董事会预备会\n会议时间：")));
        // The code is shown in groups of three with two spaces between them, while the dial-in
        // line below carries it ungrouped.
        QVERIFY(text.contains(QStringLiteral("\n会议号：800  100  300\n")));
        QVERIFY(
            text.contains(QStringLiteral("\n会议密码：2468\n（该会议开启了密码验证，需输入密码入会）\n")));
        QVERIFY(text.contains(QStringLiteral("+8675536550000,,800100300# (中国大陆)")));
        // The expected date is worked out from the day of the run, as the simulator's meeting is
        // expected on the following day.
        const QDate tomorrow = QDate::currentDate().addDays(1);
        QVERIFY(text.contains(QStringLiteral("会议时间：%1 09:30").arg(tomorrow.toString("yyyy-MM-dd"))));

        QTest::mouseClick(findFormWidget<QPushButton*>(dlg, "pBtnCopyShareInfo"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QTest::mouseClick(findFormWidget<QPushButton*>(dlg, "pBtnClose"), Qt::LeftButton);
        QTRY_COMPARE(visibleTopLevels<ShareMeeting>().size(), 0);
        // Closing the invitation must leave the home screen alone, and the next slot starts from
        // it.
        QVERIFY(home);
    }

    void invitingFromTheMeetingWindow()
    {
        QVERIFY(home);
        mtgItem* row = rowFor(QStringLiteral("800100200"));
        QVERIFY(row);
        E2eKit::clickJoin(row);
        QTRY_VERIFY_WITH_TIMEOUT(home.isNull(), 10000);
        // The meeting window is waited for on its own, since the home screen's going does not
        // prove that the window is there to search for the button.
        QTRY_VERIFY_WITH_TIMEOUT(MeetingEngineControl::meetingWindow(), 10000);
        auto* inviteButton =
            MeetingEngineControl::meetingWindow()->findChild<QPushButton*>(QStringLiteral("pBtnInvite"));
        QVERIFY(inviteButton);
        inviteButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel<ShareMeeting>(), 10000);
        const QString text = shownText(visibleTopLevel<ShareMeeting>());
        QVERIFY2(text.startsWith(baseValues->tmPersonName +
                                 QStringLiteral(" 邀请您加入澄屿会议\n\n会议主题：公开说明会\n")),
                 qPrintable(text));
        QVERIFY(text.contains(
            QStringLiteral("会议时间：%1 10:00-11:00\n").arg(QDate::currentDate().toString("yyyy-MM-dd"))));
        QVERIFY(text.contains(QStringLiteral("\n会议号：800  100  200\n")));
        // This meeting has no password, so the whole password line must be missing, not just its
        // value.
        QVERIFY(!text.contains(QStringLiteral("会议密码")));

        // Asked again: the newer invitation replaces the earlier one.
        QPointer<ShareMeeting> first = visibleTopLevel<ShareMeeting>();
        // The spy is set up after the first invitation is open, so it records only the request to
        // close that comes with the second click.
        QSignalSpy asked(mainWindow, &MainWindow::closeShareMeetingSignal);
        inviteButton->click();
        QVERIFY(asked.wait(10000));
        // The count below would also be one if the first dialog had simply stayed, so its deletion
        // is checked separately.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(visibleTopLevels<ShareMeeting>().size(), 1);

        // Leaving the meeting closes it; the user is back on a fresh home screen.
        QVERIFY(MeetingEngineControl::leaveFromMeeting());
        QTRY_COMPARE_WITH_TIMEOUT(visibleTopLevels<ShareMeeting>().size(), 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT((home = visibleTopLevel<HomeScreen>()), 10000);
        // The next slot looks up a row by its code, which needs the new screen's list in view.
        QVERIFY(waitForList());
    }

    void renamedUserJoinsUnderTheNewName()
    {
        QVERIFY(home);
        // The name is kept from before the rename, to check what the popup shows at first.
        const QString oldName = baseValues->tmPersonName;
        auto* set = home->findChild<QPushButton*>(QStringLiteral("iconPushButton"));
        QVERIFY(set);
        QTest::mouseClick(set, Qt::LeftButton);
        // There is no polling here or for the rename dialog below: each has to be visible by the
        // time its click returns.
        QPointer<userPop> pop = visibleTopLevel<userPop>();
        QVERIFY(pop);
        QCOMPARE(findFormWidget<QLabel*>(pop, "lblUserName")->text(), oldName);
        QCOMPARE(findFormWidget<QLabel*>(pop, "lblUserPhone")->text(),
                 QStringLiteral("手机号：+86 13800000001"));

        QTest::mouseClick(findFormWidget<QPushButton*>(pop, "btnModify"), Qt::LeftButton);
        QPointer<userRenameDlg> dlg = visibleTopLevel<userRenameDlg>();
        QVERIFY(dlg);
        auto* edit = findFormWidget<QLineEdit*>(dlg, "IEditRename");
        // The field is cleared first because keyClicks() types into whatever text is already
        // there.
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("Wei_2"));
        // This catches an input rule on the field that drops or alters a character, before the
        // name is sent.
        QCOMPARE(edit->text(), QStringLiteral("Wei_2"));
        QTest::mouseClick(findFormWidget<QPushButton*>(dlg, "btnConfirm"), Qt::LeftButton);
        // The dialog's deletion marks the rename as finished. The stored name and the popup, which
        // stays open, must both have changed by then.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isNull(), 10000);
        QCOMPARE(baseValues->tmPersonName, QStringLiteral("Wei_2"));
        QVERIFY(pop);
        QCOMPARE(findFormWidget<QLabel*>(pop, "lblUserName")->text(), QStringLiteral("Wei_2"));
        // The avatar shows just the first letter, so "Wei_2" gives "W".
        QCOMPARE(findFormWidget<QLabel*>(pop, "lblAvatarName")->text(), QStringLiteral("W"));
        pop->close();

        mtgItem* row = rowFor(QStringLiteral("800100500"));
        QVERIFY(row);
        E2eKit::clickJoin(row);
        QTRY_VERIFY_WITH_TIMEOUT(home.isNull(), 10000);
        const MeetingEngineControl::JoinRecord join = MeetingEngineControl::lastJoinRecord();
        QCOMPARE(join.meetingCode, QStringLiteral("800100500"));
        // The comparison uses the typed name rather than baseValues, so it shows that the new name
        // itself reached the meeting engine.
        QCOMPARE(join.nickname, QStringLiteral("Wei_2"));
        QVERIFY(MeetingEngineControl::leaveFromMeeting());
        QTRY_VERIFY_WITH_TIMEOUT((home = visibleTopLevel<HomeScreen>()), 10000);
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestE2eInvite>(argc, argv);
}

#include "tst_e2e_invite.moc"
