// The account card and the rename dialog through their real widgets, against a scripted
// local server: the card's texts and elision, opening it from the home screen and signing
// out from it, the rename field's rules, and the rename with its success and failure.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "basevalues.h"
#include "enginecontrol.h"
#include "homescreen.h"
#include "httptestserver.h"
#include "invitetesthelpers.h"
#include "screenprobe.h"
#include "signinform.h"
#include "snackbar.h"
#include "tmmtgnickchangehttp.h"
#include "userpop.h"
#include "userrenamedlg.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"

using SignInForm::findFormWidget;

// Lets renameRefused_data() use the scripted answers as a column type. It must stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

// The path alone, without the query; renameSucceeds() compares it with the recorded path and reads
// the tenant separately.
const QByteArray kRenamePath = "/tencent-meeting/user/modifyUserName";

// The rename's failure toasts are windows of their own, not children of the dialog or the card, so
// they are looked for among the top-level windows. Hidden ones are left out.
QStringList parentlessToasts()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<Snackbar*>(w); t && t->isVisible())
            texts << t->text();
    }
    return texts;
}

} // namespace

// One local server serves all tests, and init() resets it together with the shared values. The
// rename tests follow one path: a route is scripted, the card opens the dialog, a name is typed,
// and the confirm click sends the request whose effect is then read from the record, the card and
// the dialog.
class UserPopTest : public QObject {
    Q_OBJECT

    HttpTestServer server;

    // The card shown and its modify button clicked: the rename dialog it opened, null when
    // it opened none (or more than one).
    static QPointer<userRenameDlg> openRenameFromCard(userPop* pop)
    {
        pop->show();
        // The click returns with the dialog still open, so the dialog must not be run as a
        // blocking one; otherwise the test would hang here.
        QTest::mouseClick(formWidget<QPushButton*>(pop, "btnModify"), Qt::LeftButton);
        return soleVisibleTopLevel<userRenameDlg>();
    }

    // The dialog's name field emptied and name typed into it key by key.
    static QLineEdit* retype(userRenameDlg* dlg, const QString& name)
    {
        auto* edit = formWidget<QLineEdit*>(dlg, "IEditRename");
        // The field opens with the current name in it, which would otherwise stand before the
        // typed one.
        edit->clear();
        // Keys are used because setText() is not checked by a line edit's validator; refused
        // characters would get in unnoticed.
        typeText(edit, name);
        return edit;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
        MeetingEngineControl::setHeadless(true);
        baseValues = new BaseValues;
        // If the server does not start, this fails the setup and the tests are skipped instead of
        // failing one by one.
        QVERIFY(server.start());
    }

    void init()
    {
        *baseValues = BaseValues();
        baseValues->versionName = QStringLiteral("澄屿云会议");
        // Set again for each test, since the reset above wipes the address of the running server.
        baseValues->serviceUrl = server.baseUrl();
        baseValues->gatewayTenantInfo = QStringLiteral("tenant-1");
        baseValues->gatewayAccessToken = QStringLiteral("gw-token");
        baseValues->tmPersonName = QStringLiteral("张伟");
        baseValues->mobileCountryCode = QStringLiteral("+86");
        baseValues->phone = QStringLiteral("13800000001");
        baseValues->isLogin = true;
        // The request count starts at zero in each test; renameForm() relies on that to prove that
        // cancelling sends nothing.
        server.reset();
        // A successful, empty meeting list for tests that open the home screen.
        server.setRoute("POST", "/tencent-meeting/meeting/queryMeeting",
                        ScriptedResponse::success(QJsonArray{}));
    }

    void cleanup() { closeAndDeleteTopLevelWidgets(); }

    void cardForm()
    {
        auto* pop = new userPop(nullptr);
        pop->show();
        QCOMPARE(pop->size(), QSize(215, 250));
        // The whole value is compared, window type included: as a popup the card closes when the
        // user clicks outside it.
        QCOMPARE(pop->windowFlags(), Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        QCOMPARE(formWidget<QWidget*>(pop, "background")->objectName(), QStringLiteral("roundborderWidget"));
        QCOMPARE(formWidget<QLabel*>(pop, "lblUserSet")->text(), QStringLiteral("账号设置"));
        // Centred to within a pixel in the 215 wide card: 85 on the left, 215 - 85 - 44 = 86 on
        // the right. The sign-out button at the bottom follows suit with 67 and 68.
        QCOMPARE(formWidget<QLabel*>(pop, "lblAvatarBg")->geometry(), QRect(85, 61, 44, 44));
        auto* avatar = formWidget<QLabel*>(pop, "lblAvatarName");
        QCOMPARE(avatar->objectName(), QStringLiteral("whiteQLabel"));
        // The avatar shows the last two characters of the name. Here that is all of it;
        // renameSucceeds() has the case where it is not, 王小明 giving 小明.
        QCOMPARE(avatar->text(), QStringLiteral("张伟"));
        auto* name = formWidget<QLabel*>(pop, "lblUserName");
        QCOMPARE(name->objectName(), QStringLiteral("messageQLabel"));
        QCOMPARE(name->text(), QStringLiteral("张伟"));
        // The tooltip is there only for a name that had to be cut.
        QVERIFY(name->toolTip().isEmpty());
        auto* modify = formWidget<QPushButton*>(pop, "btnModify");
        QCOMPARE(modify->objectName(), QStringLiteral("iconPushButton"));
        QCOMPARE(modify->toolTip(), QStringLiteral("修改"));
        QCOMPARE(modify->size(), QSize(14, 14));
        QCOMPARE(formWidget<QLabel*>(pop, "lblUserPhone")->text(), QStringLiteral("手机号：+86 13800000001"));
        auto* logOut = formWidget<QPushButton*>(pop, "btnLogOut");
        QCOMPARE(logOut->objectName(), QStringLiteral("redQPushButton"));
        QCOMPARE(logOut->text(), QStringLiteral("退出登录"));
        QCOMPARE(logOut->geometry(), QRect(67, 193, 80, 30));
    }

    void nameElision_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "张伟" << false;
        // Sixty characters here and 47 narrower ones in the next row, both more than the rename
        // field would take, so they are put straight into the record.
        QTest::newRow("long") << QStringLiteral("超长的名字").repeated(12) << true;
        QTest::newRow("long latin") << QStringLiteral("Maximilian_Alexander_von_Habsburg_Lothringen_II")
                                    << true;
    }

    void nameElision()
    {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        // Set before the card is built, which has to show the right text from the start.
        baseValues->tmPersonName = name;
        auto* pop = new userPop(nullptr);
        pop->show();
        auto* label = formWidget<QLabel*>(pop, "lblUserName");
        if (!elided) {
            QCOMPARE(label->text(), name);
            QVERIFY(label->toolTip().isEmpty());
            return;
        }
        // The full name stays readable in the tooltip, as the label no longer holds it.
        QCOMPARE(label->toolTip(), name);
        QVERIFY(label->text() != name);
        // The ellipsis is a single character, not three dots, which is why chopping one character
        // below leaves just the part of the name.
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // The shown part is the start of the name and fits the label.
        QVERIFY(name.startsWith(label->text().chopped(1)));
        // Something of the name must remain beside the ellipsis. An ellipsis alone would satisfy
        // the prefix check, because every string starts with the empty one.
        QVERIFY(label->text().size() > 1);
        // The text has to fit the label, and the label must keep to its maximum; without the
        // second check a label that simply grew would pass.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        QVERIFY(label->width() <= label->maximumWidth());

        // A short name afterwards drops the tooltip again.
        pop->setElidedText(label, QStringLiteral("李娜"));
        QCOMPARE(label->text(), QStringLiteral("李娜"));
        QVERIFY(label->toolTip().isEmpty());
    }

    // The settings button puts the card under itself; signing out there goes through the
    // home screen's sign-out.
    void openedFromHomeAndSignsOut()
    {
        baseValues->autoLogin = QString();
        QPointer<HomeScreen> home = new HomeScreen(nullptr);
        home->show();
        // The home screen sends a request as it opens. The button is used only after that request
        // has arrived and the screen is enabled again, since a disabled widget ignores clicks.
        QVERIFY(server.waitForRequestCount(1));
        // The card's modify button has the same object name, so the search is limited to the home
        // screen and made before the card opens.
        auto* set = home->findChild<QPushButton*>(QStringLiteral("iconPushButton"));
        QVERIFY(set);
        QTRY_VERIFY(set->isEnabled() && home->isEnabled());
        QTest::mouseClick(set, Qt::LeftButton);
        userPop* pop = soleVisibleTopLevel<userPop>();
        QVERIFY(pop);
        // The card's right edge lies 175 beyond the button's right edge, so with a width of 215 it
        // starts 40 to the left of that edge. A button at x 1000 and 30 wide puts the card at 1000
        // + 30 + 175 - 215 = 990. Its top is 15 below the button.
        const QPoint g = home->mapToGlobal(set->pos());
        QCOMPARE(pop->geometry(),
                 QRect(g.x() + set->width() + 175 - 215, g.y() + set->height() + 15, 215, 250));

        // Both windows are to be deleted by the sign-out, so they are watched through guarded
        // pointers.
        QPointer<userPop> card = pop;
        // The spy has to exist before the click, or the signal would be missed.
        QSignalSpy logout(pop, &userPop::appLogoutSignal);
        QTest::mouseClick(formWidget<QPushButton*>(pop, "btnLogOut"), Qt::LeftButton);
        QCOMPARE(logout.count(), 1);
        // The request is recorded in the shared values before the click returns; the windows go
        // later, in the event loop.
        QVERIFY(baseValues->logoutRequested);
        QTRY_VERIFY(home.isNull());
        QTRY_VERIFY(card.isNull());
    }

    // No home screen exists here, so the card and the dialog have to go without its help, even
    // with the modal dialog lying over the card.
    void forcedSignOutClosesCardAndDialog()
    {
        QPointer<userPop> pop = new userPop(nullptr);
        QPointer<userRenameDlg> dlg = openRenameFromCard(pop);
        QVERIFY(dlg);
        emit WeMeetManager::instance()->OnForcedLogoutFinishSignal();
        QTRY_VERIFY(pop.isNull());
        QTRY_VERIFY(dlg.isNull());
    }

    void renameForm()
    {
        auto* dlg = new userRenameDlg(nullptr);
        dlg->show();
        QCOMPARE(dlg->size(), QSize(345, 148));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("修改名称"));
        QCOMPARE(dlg->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dlg->windowFlags(), Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        QVERIFY(dlg->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(formWidget<QLabel*>(dlg, "lblRename")->text(), QStringLiteral("修改名称"));
        auto* edit = formWidget<QLineEdit*>(dlg, "IEditRename");
        QCOMPARE(edit->objectName(), QStringLiteral("underlineQLineEdit"));
        // The field starts with the name in use, so confirming means editing it, not typing it
        // anew.
        QCOMPARE(edit->text(), QStringLiteral("张伟"));
        QCOMPARE(edit->placeholderText(), QStringLiteral("请输入新名称"));
        QVERIFY(edit->isClearButtonEnabled());
        QCOMPARE(formWidget<QPushButton*>(dlg, "btnCancel")->text(), QStringLiteral("取消"));
        QCOMPARE(formWidget<QPushButton*>(dlg, "btnConfirm")->text(), QStringLiteral("确定"));
        QTest::mouseClick(formWidget<QPushButton*>(dlg, "btnCancel"), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevels<userRenameDlg>().isEmpty());
        // Cancelling ends in the widget alone: the service is not asked.
        QCOMPARE(server.requestCount(), 0);
    }

    // A refused key is dropped and typing goes on: in "A.B" the dot is lost and the B still lands,
    // giving "AB". The name is not rejected as a whole.
    void renameField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters, digit, underscore") << "Alice_2"
                                                    << "Alice_2";
        QTest::newRow("ideographs") << "王小明"
                                    << "王小明";
        QTest::newRow("ideograph and underscore") << "王_2"
                                                  << "王_2";
        QTest::newRow("a space is refused") << "王 小明"
                                            << "王小明";
        QTest::newRow("a hyphen is refused") << "Alice-2"
                                             << "Alice2";
        QTest::newRow("a dot is refused") << "A.B"
                                          << "AB";
        // All five letters are refused, although they are letters; only the underscore and the
        // digit stay.
        QTest::newRow("other scripts are refused") << "Ольга_1"
                                                   << "_1";
        // Fifteen is the last length that is accepted whole; the next row goes one past it.
        QTest::newRow("fifteen characters") << "abcdefghijklmno"
                                            << "abcdefghijklmno";
        QTest::newRow("the sixteenth is refused") << "abcdefghijklmnop"
                                                  << "abcdefghijklmno";
        // The limit counts characters, not bytes: fifteen ideographs fit just as fifteen Latin
        // letters do, though each takes three bytes in UTF-8.
        QTest::newRow("sixteen ideographs") << QStringLiteral("一二三四五六七八九十百千万亿兆京")
                                            << QStringLiteral("一二三四五六七八九十百千万亿兆");
    }

    void renameField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        auto* dlg = new userRenameDlg(nullptr);
        dlg->show();
        QCOMPARE(retype(dlg, typed)->text(), kept);
    }

    void confirmNeedsAName()
    {
        // With no name on record the field opens empty, so the button must be disabled from the
        // start and not only after an edit.
        baseValues->tmPersonName = QString();
        auto* dlg = new userRenameDlg(nullptr);
        dlg->show();
        auto* edit = formWidget<QLineEdit*>(dlg, "IEditRename");
        auto* confirm = formWidget<QPushButton*>(dlg, "btnConfirm");
        QVERIFY(!confirm->isEnabled());
        typeText(edit, QStringLiteral("王"));
        QVERIFY(confirm->isEnabled());
        // Going back to empty must disable the button again, so it has to follow each change of
        // the text.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!confirm->isEnabled());
    }

    // The service takes the name: the record and the open card have it at once.
    void renameSucceeds()
    {
        server.setRoute("POST", kRenamePath, ScriptedResponse::success(true));
        auto* pop = new userPop(nullptr);
        // A guarded pointer, because the dialog deletes itself once the rename has succeeded; the
        // card stays and can be held directly.
        QPointer<userRenameDlg> dlg = openRenameFromCard(pop);
        QVERIFY(dlg);
        retype(dlg, QStringLiteral("王小明"));
        QSignalSpy changed(dlg.data(), &userRenameDlg::nickChangedSignal);
        QTest::mouseClick(formWidget<QPushButton*>(dlg, "btnConfirm"), Qt::LeftButton);
        // Looked at straight after the click, while the answer is still outstanding.
        QVERIFY(dlg->findChild<WaitingSpinnerWidget*>()->isSpinning());
        QCOMPARE(baseValues->tmPersonName, QStringLiteral("张伟")); // not before the answer
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(baseValues->tmPersonName, QStringLiteral("王小明"));
        // Success closes the dialog without another click.
        QTRY_VERIFY(dlg.isNull());

        // The three values travel in different places: the tenant in the query, the name in the
        // form body, and the token in the header exactly as it is stored, with no scheme word
        // before it.
        const RecordedRequest r = server.lastRequest();
        QCOMPARE(r.path, kRenamePath);
        QCOMPARE(r.queryValue("tenant_info"), QStringLiteral("tenant-1"));
        QCOMPARE(r.formValue("userName"), QStringLiteral("王小明"));
        QCOMPARE(r.header("Authorization"), QByteArray("gw-token"));

        QCOMPARE(formWidget<QLabel*>(pop, "lblAvatarName")->text(), QStringLiteral("小明"));
        auto* name = formWidget<QLabel*>(pop, "lblUserName");
        QCOMPARE(name->text(), QStringLiteral("王小明"));
        // The card is a popup too, and the closing dialog must not take it along.
        QVERIFY(pop->isVisible());
        // Shown whole, not cut to the old name's width.
        QTRY_VERIFY2(name->width() >= name->fontMetrics().horizontalAdvance(name->text()),
                     qPrintable(QString::number(name->width())));
    }

    // The toast depends on the kind of failure: the service's own message when it sends one, the
    // error's name for an answer that is only an HTML page, and for a time-out the text with its
    // "error:" prefix still on it.
    void renameRefused_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("service message")
            << ScriptedResponse::failure("400", "名称已被占用") << "名称已被占用";
        QTest::newRow("server error") << ScriptedResponse::html(500) << "InternalServerError";
        QTest::newRow("time-out") << ScriptedResponse::silent() << "error:请求超时";
    }

    // A refused name stays nowhere: the old one is back in the field and in the card.
    void renameRefused()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, toast);
        server.setRoute("POST", kRenamePath, answer);
        auto* pop = new userPop(nullptr);
        QPointer<userRenameDlg> dlg = openRenameFromCard(pop);
        QVERIFY(dlg);
        // Typed before the request is sent; the same field is read afterwards to see the old name
        // return.
        auto* edit = retype(dlg, QStringLiteral("Alice_2"));
        // The time-out without five seconds of waiting.
        dlg->findChild<TmMtgNickChangeHttp*>()->setTimeoutInterval(300);
        QSignalSpy changed(dlg.data(), &userRenameDlg::nickChangedSignal);
        QTest::mouseClick(formWidget<QPushButton*>(dlg, "btnConfirm"), Qt::LeftButton);
        // Polls for up to five seconds, which leaves ample room for the shortened time-out.
        QTRY_VERIFY(parentlessToasts().contains(toast));
        // Unlike success, a refusal leaves the dialog open and usable, so the user can try another
        // name. The pointer is tested first because the dialog might have been deleted.
        QVERIFY(dlg && dlg->isVisible());
        QVERIFY(!dlg->findChild<WaitingSpinnerWidget*>()->isSpinning());
        QVERIFY(dlg->isEnabled());
        QCOMPARE(edit->text(), QStringLiteral("张伟"));
        QCOMPARE(baseValues->tmPersonName, QStringLiteral("张伟"));
        // The signal announces accepted names only; sent here, it would tell listeners of a change
        // that did not happen.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(formWidget<QLabel*>(pop, "lblUserName")->text(), QStringLiteral("张伟"));
        QVERIFY(pop->isVisible());
        // Comes last because the silent answer has to stay outstanding while the time-out is
        // checked; it frees the request the server still holds before the next test.
        server.releaseWaiting();
    }
};

QTEST_MAIN(UserPopTest)
#include "tst_userpop.moc"
