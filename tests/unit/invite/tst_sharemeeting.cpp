// The invitation dialog through its real widgets: the form, the text kept plain, copying to
// the clipboard, the scroll bar on hover, every way it closes; and its two openers, the
// home screen with the service's answer and the main window with the SDK's description.

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include "basevalues.h"
#include "enginecontrol.h"
#include "homescreen.h"
#include "invitetesthelpers.h"
#include "invitetext.h"
#include "mainwindow.h"
#include "sharemeeting.h"
#include "signinform.h"
#include "snackbar.h"
#include "wemeetmanager.h"

using SignInForm::findFormWidget;

namespace {

// Ends in a line break on purpose: form() compares it unchanged with the field, so nothing may
// trim it on its way through the widget.
const QString kText = QStringLiteral("张伟 邀请您加入澄屿会议\n\n会议主题：周会\n");

// A null widget and a window without a toast both give an empty string, so a missing toast shows
// up as a failed comparison and not as a crash. The search goes through all descendants of w, so a
// toast without a parent is not found here.
QString toastOver(QWidget* w)
{
    auto* toast = w ? w->findChild<Snackbar*>() : nullptr;
    return toast ? toast->text() : QString();
}

// The fallback differs from an empty string because unreadableDescriptionOpensEmptyDialog()
// expects an empty field; a dialog that lost the field must not pass there.
QString shownText(ShareMeeting* dlg)
{
    auto* edit = findFormWidget<QTextEdit*>(dlg, "txtEditShareInfo");
    return edit ? edit->toPlainText() : QStringLiteral("<no text field>");
}

// Gives the JSON text that the main window's slot takes as it is and the home screen's slot takes
// behind an "info:" prefix.
QString describe(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

// The tests create their windows with new and no parent and never delete them: the dialogs delete
// themselves on close, and cleanup() removes whatever is still there. Scripted input goes straight
// into the slots or through signals emitted on the WeMeetManager instance, so no meeting and no
// answering service is needed.
class ShareMeetingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
        // Set once, ahead of the first window that any test builds.
        MeetingEngineControl::setHeadless(true);
        // Allocated once for the whole run; init() assigns over this object and does not replace
        // it, so the pointer stays the same from test to test.
        baseValues = new BaseValues;
    }

    // Puts every field back to its default, so that a sign-in state or nickname set by one test
    // does not reach the next. The values below have to follow the reset, which would wipe them.
    void init()
    {
        *baseValues = BaseValues();
        baseValues->versionName = QStringLiteral("澄屿云会议");
        // A refused port: whatever a screen asks the service fails at once.
        baseValues->serviceUrl = QStringLiteral("http://127.0.0.1:9/");
    }

    // Runs after a failed test too. Without it a dialog left open by an early return would be
    // counted by the next test that expects exactly one visible dialog.
    void cleanup() { closeAndDeleteTopLevelWidgets(); }

    void form()
    {
        auto* dlg = new ShareMeeting(kText, nullptr);
        dlg->show();
        QCOMPARE(dlg->size(), QSize(588, 482));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("会议邀请信息"));
        // The closing tests depend on this attribute: they wait for the object to be gone, not
        // merely hidden.
        QVERIFY(dlg->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(dlg->windowModality(), Qt::ApplicationModal);
        // The mask takes out the bits for the window type, so only the hints are compared.
        QCOMPARE(dlg->windowFlags() & ~Qt::WindowType_Mask,
                 Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                     Qt::WindowMaximizeButtonHint);

        // The name used for the lookup and the object name are two different things: the widget
        // found as lblTitle carries the object name messageQLabel. Both are pinned, here and for
        // the widgets below.
        auto* title = findFormWidget<QLabel*>(dlg, "lblTitle");
        QCOMPARE(title->objectName(), QStringLiteral("messageQLabel"));
        QCOMPARE(title->text(), QStringLiteral("会议邀请信息"));
        // The title is 568 wide and the other widgets line up with that width: the close button
        // ends at 535 + 33 = 568, the text has 40 on both sides (40 + 488 + 40), and the copy
        // button is centred (226 + 116 + 226). Changing one width means recomputing the others.
        QCOMPARE(title->geometry(), QRect(0, 16, 568, 20));
        auto* close = findFormWidget<QPushButton*>(dlg, "pBtnClose");
        QCOMPARE(close->objectName(), QStringLiteral("titlePushButton"));
        QCOMPARE(close->toolTip(), QStringLiteral("关闭"));
        // The button has no caption, so the tooltip is its only wording.
        QVERIFY(close->text().isEmpty());
        QCOMPARE(close->geometry(), QRect(535, 0, 33, 33));
        auto* edit = findFormWidget<QTextEdit*>(dlg, "txtEditShareInfo");
        QCOMPARE(edit->objectName(), QStringLiteral("shareInfoQTextEdit"));
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->geometry(), QRect(40, 58, 488, 320));
        QCOMPARE(edit->verticalScrollBar()->objectName(), QStringLiteral("shareInfoQScrollBar"));
        QCOMPARE(edit->toPlainText(), kText);
        auto* copy = findFormWidget<QPushButton*>(dlg, "pBtnCopyShareInfo");
        QCOMPARE(copy->objectName(), QStringLiteral("defaultQPushButton"));
        QCOMPARE(copy->text(), QStringLiteral("复制邀请信息"));
        QCOMPARE(copy->geometry(), QRect(226, 402, 116, 30));
        QCOMPARE(copy->cursor().shape(), Qt::PointingHandCursor);
        // Focus starts on the copy button and not in the read-only text, so the space bar copies
        // without a click.
        QCOMPARE(dlg->focusWidget(), copy);
    }

    // What the service or the SDK sends is text, never markup: it is shown and copied as it is.
    void textStaysPlainAndIsCopied()
    {
        // Read as rich text, the tags would vanish and "&amp;" would turn into "&", so the plain
        // text of the field would no longer equal this string.
        const QString text =
            InviteText::fromServiceAnswer(QJsonObject{{"personName", "<b>张伟</b>"},
                                                      {"meetingName", "A &amp; B <img src=\"x.png\">"},
                                                      {"rootNum", "123456789"}});
        // Seeded with something else, so that a click that copies nothing is noticed.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        auto* dlg = new ShareMeeting(text, nullptr);
        dlg->show();
        QCOMPARE(shownText(dlg), text);
        QTest::mouseClick(findFormWidget<QPushButton*>(dlg, "pBtnCopyShareInfo"), Qt::LeftButton);
        // The mode is named because some platforms keep a separate selection buffer beside the
        // clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), text);
        QCOMPARE(toastOver(dlg), QStringLiteral("会议邀请已复制到剪贴板"));
        // Copying does not close the dialog; the toast is its descendant and would disappear with
        // it.
        QVERIFY(dlg->isVisible());
    }

    void scrollBarOnHover()
    {
        // kText has three line breaks, so thirty copies make 91 lines, far more than a field 320
        // high can show. With a text that fits, the as-needed policy would keep the bar hidden and
        // the test could not see it appear.
        auto* dlg = new ShareMeeting(kText.repeated(30), nullptr);
        dlg->show();
        auto* edit = findFormWidget<QTextEdit*>(dlg, "txtEditShareInfo");
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Sent directly to the widget, so the result does not depend on where the real pointer is.
        QEvent enter(QEvent::Enter);
        QVERIFY(QCoreApplication::sendEvent(edit, &enter)); // consumed
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // The policy changes at once, but the bar itself may appear only after a later layout
        // pass, hence the polling.
        QTRY_VERIFY(edit->verticalScrollBar()->isVisible());
        QEvent leave(QEvent::Leave);
        QVERIFY(QCoreApplication::sendEvent(edit, &leave));
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QTRY_VERIFY(!edit->verticalScrollBar()->isVisible());
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closes");
        QTest::newRow("close button") << "button" << true;
        // This row and the next use the same signal: an empty string when the user left, a reason
        // when the host ended the meeting. Both must close the dialogs.
        QTest::newRow("meeting left") << "left" << true;
        QTest::newRow("meeting ended by the host") << "ended" << true;
        QTest::newRow("forced sign-out") << "forced" << true;
        QTest::newRow("meeting link handed over") << "link" << true;
    }

    // Every dialog that is open reacts, not only the newest.
    void closing()
    {
        QFETCH(QString, how);
        QFETCH(bool, closes);
        // The guarded pointers turn null on deletion, which lets the test tell a hidden dialog
        // from a deleted one.
        QPointer<ShareMeeting> first = new ShareMeeting(kText, nullptr);
        QPointer<ShareMeeting> second = new ShareMeeting(kText, nullptr);
        first->show();
        second->show();
        WeMeetManager* bridge = WeMeetManager::instance();
        if (how == "button") {
            // Both dialogs are application modal, so the one shown last is the one a user could
            // reach.
            QTest::mouseClick(findFormWidget<QPushButton*>(second, "pBtnClose"), Qt::LeftButton);
            QVERIFY(!second->isVisible());
            // Closing hides the dialog at once, but delete-on-close takes effect only when the
            // event loop runs, so this has to wait.
            QTRY_VERIFY(second.isNull());
            // The button belongs to its own dialog; only the signals reach both.
            QVERIFY(first && first->isVisible());
            // Leaves before the common checks below, which expect both dialogs gone.
            return;
        }
        if (how == "left") {
            emit bridge->OnLeaveMeetingFinishSignal(QString());
        } else if (how == "ended") {
            // Has to be announced before the signal is sent. It is also a check: the test fails if
            // the reason never gets logged.
            QTest::ignoreMessage(QtDebugMsg, "会议已结束");
            emit bridge->OnLeaveMeetingFinishSignal(QStringLiteral("会议已结束"));
        } else if (how == "forced") {
            emit bridge->OnForcedLogoutFinishSignal();
        } else if (how == "link") {
            emit bridge->linkJoinMeetingSignal();
        }
        if (closes) {
            // Checked without waiting: the dialogs must be hidden by the time the emit returns.
            QVERIFY(!first->isVisible());
            QVERIFY(!second->isVisible());
            QTRY_VERIFY(first.isNull() && second.isNull());
        } else {
            QTest::qWait(50);
            QVERIFY(first && first->isVisible());
            QVERIFY(second && second->isVisible());
        }
    }

    // ---- the main window's invitation from inside a meeting ----------------------------

    void mainWindowInvitation_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("inviter");
        QTest::newRow("signed in: the host") << true << "张伟";
        QTest::newRow("guest: the nickname typed when joining") << false << "访客小李";
    }

    void mainWindowInvitation()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, inviter);
        baseValues->isLogin = signedIn;
        // Set in both rows and different from the host's name, so each row proves which source
        // wins: signed in, the nickname must be ignored; as a guest, the host's name must be.
        baseValues->wmNickname = QStringLiteral("访客小李");
        MainWindow* w = new MainWindow(nullptr);
        // Built in local time and turned into seconds, so the expected 10:00-11:00 holds in
        // whatever time zone the test runs.
        const QDateTime begin(QDate(2022, 1, 24), QTime(10, 0));
        // The times go in as doubles, the way JSON numbers are held; seconds of this size are
        // represented exactly.
        const QJsonObject info{{"host_name", "张伟"},
                               {"meeting_code", "123456789"},
                               {"subject", "周会"},
                               {"meeting_url", "https://meeting.example/j/123456789"},
                               {"password", ""},
                               {"begin_time", double(begin.toSecsSinceEpoch())},
                               {"end_time", double(begin.addSecs(3600).toSecsSinceEpoch())}};
        w->wmShareToMeetingCompleteSlot(describe(info));
        ShareMeeting* dlg = soleVisibleTopLevel<ShareMeeting>();
        QVERIFY(dlg);
        const QString text = shownText(dlg);
        // Ties the dialog to the builder's result. The checks after it pin the content, since this
        // comparison alone would also pass if both were wrong in the same way.
        QCOMPARE(text, w->buildShareInviteText(describe(info)));
        QVERIFY(text.startsWith(inviter + QStringLiteral(" 邀请您加入澄屿会议\n\n会议主题：周会\n")));
        QVERIFY(text.contains(QStringLiteral("会议时间：2022-01-24 10:00-11:00\n")));
        // The password is empty above, so its line must be left out altogether, not shown with
        // nothing behind the label.
        QVERIFY(!text.contains(QStringLiteral("会议密码")));
    }

    // A newer invitation replaces the main window's earlier one; a dialog the home screen
    // opened is not the main window's to close.
    void mainWindowKeepsOneOfItsOwn()
    {
        // Signed in, the text starts with the host's name, so 甲 and 乙 tell the two invitations
        // apart.
        baseValues->isLogin = true;
        MainWindow* w = new MainWindow(nullptr);
        QPointer<ShareMeeting> fromHome = new ShareMeeting(kText, nullptr);
        fromHome->show();
        w->wmShareToMeetingCompleteSlot(describe(QJsonObject{{"host_name", "甲"}, {"meeting_code", "111"}}));
        QList<ShareMeeting*> open = visibleTopLevels<ShareMeeting>();
        QCOMPARE(open.size(), 2);
        // The order of the top-level windows is not fixed, so the main window's dialog is found as
        // the one that is not fromHome.
        QPointer<ShareMeeting> firstOwn = open.at(0) == fromHome ? open.at(1) : open.at(0);

        w->wmShareToMeetingCompleteSlot(describe(QJsonObject{{"host_name", "乙"}, {"meeting_code", "222"}}));
        // The earlier dialog may be only hidden or already deleted at this point; either will do.
        QVERIFY(!firstOwn || !firstOwn->isVisible());
        open = visibleTopLevels<ShareMeeting>();
        QCOMPARE(open.size(), 2);
        QVERIFY(open.contains(fromHome.data()));
        ShareMeeting* newest = open.at(0) == fromHome ? open.at(1) : open.at(0);
        QVERIFY(shownText(newest).startsWith(QStringLiteral("乙 邀请您加入澄屿会议")));
        QTRY_VERIFY(firstOwn.isNull());

        // Closes the main window's own dialog before the emit returns, as the comparison that
        // follows does not wait. The one from home must be all that is left.
        emit w->closeShareMeetingSignal();
        QCOMPARE(visibleTopLevels<ShareMeeting>(), QList<ShareMeeting*>{fromHome.data()});
    }

    void unreadableDescriptionOpensEmptyDialog()
    {
        baseValues->isLogin = true;
        MainWindow* w = new MainWindow(nullptr);
        // Only the shape is fixed, a number and a colon; the parser's own wording after it is left
        // open.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^会议邀请信息解析失败：\\d+:")));
        // The JSON breaks off after the key, so nothing in it can be used, yet the dialog still
        // opens.
        w->wmShareToMeetingCompleteSlot(QStringLiteral("{\"host_name\":"));
        ShareMeeting* dlg = soleVisibleTopLevel<ShareMeeting>();
        QVERIFY(dlg);
        QCOMPARE(shownText(dlg), QString());
        // The empty dialog is application modal, so its close button has to work or the user would
        // be stuck.
        QTest::mouseClick(findFormWidget<QPushButton*>(dlg, "pBtnClose"), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevels<ShareMeeting>().isEmpty());
    }

    // ---- the home screen's invitation from the list ---------------------------------------

    void homeScreenInvitation()
    {
        baseValues->isLogin = true;
        auto* home = new HomeScreen(nullptr);
        home->show();
        // A subject that holds the prefix itself keeps it.
        const QJsonObject answer{{"personName", "张伟"},
                                 {"meetingName", "info:季度会"},
                                 {"meetingTime", "2022-01-24 10:00-11:00"},
                                 {"onlineAddress", "https://meeting.example/j/123456789"},
                                 {"rootNum", "123456789"},
                                 {"password", "2468"}};
        // Only the leading prefix is to be taken off. If each occurrence were removed, the subject
        // would come out as "季度会" and the check below would fail.
        home->showShareMeetingSlot(QStringLiteral("info:") + describe(answer));
        ShareMeeting* dlg = soleVisibleTopLevel<ShareMeeting>();
        QVERIFY(dlg);
        // The same builder makes both sides, so the two checks that follow pin the subject and the
        // password by literal text.
        QCOMPARE(shownText(dlg), InviteText::fromServiceAnswer(answer));
        QVERIFY(shownText(dlg).contains(QStringLiteral("会议主题：info:季度会\n")));
        QVERIFY(shownText(dlg).contains(QStringLiteral("会议密码：2468\n")));
    }

    // An "error:" result carries its message behind the prefix, and the log line repeats it
    // without the prefix. An "info:" result whose JSON cannot be read ends in the same failure,
    // with a number and some text as the detail.
    void homeScreenInvitationFails_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("logLine"); // a pattern
        QTest::newRow("service message") << "error:会议不存在"
                                         << "^会议邀请信息取得失败：会议不存在$";
        QTest::newRow("time-out") << "error:请求超时"
                                  << "^会议邀请信息取得失败：请求超时$";
        QTest::newRow("unreadable answer") << "info:{\"personName\":"
                                           << "^会议邀请信息取得失败：\\d+:.+";
    }

    void homeScreenInvitationFails()
    {
        QFETCH(QString, result);
        QFETCH(QString, logLine);
        baseValues->isLogin = true;
        auto* home = new HomeScreen(nullptr);
        home->show();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(logLine));
        home->showShareMeetingSlot(result);
        // A failed request must not leave an empty dialog behind, unlike the main window's
        // unreadable description.
        QVERIFY(visibleTopLevels<ShareMeeting>().isEmpty());
        // The one toast over the home screen; the detail is in the log only.
        QStringList toasts;
        // All toasts are collected because the refused port may bring up others. The comparison
        // takes the whole text, so a toast with the detail appended would not count.
        for (Snackbar* t : home->findChildren<Snackbar*>())
            toasts << t->text();
        QCOMPARE(toasts.count(QStringLiteral("会议邀请信息取得失败")), 1);
    }
};

// The generated main creates the application object the widgets need. The moc file is included
// after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(ShareMeetingTest)
#include "tst_sharemeeting.moc"
