/*
 * Checks the frameless dialogs and the toast in the program's style: the painted shadow, dragging,
 * button forms, results of exec() and timed closing. Input is sent as real Qt events, and the
 * outcome is read from pixels, geometry or the widgets' properties. For exec(), a callback is set
 * up first and acts on the dialog while exec() blocks, either through its buttons and keys or by
 * emitting signals of the WeMeetManager instance. Toasts are looked up among the children of their
 * parent, or among the top-level windows when they have none.
 */
#include "borderdialog.h"
#include "modalanswer.h"
#include "sessiondialogs.h"
#include "snackbar.h"
#include "twobtndlg.h"
#include "wemeetmanager.h"
#include "windowdragger.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "zqresources.h"

#include <cmath>
#include <functional>

namespace {

// Sends a mouse event to target as the window system would after hit-testing: positions
// in target's coordinates and on the screen; unaccepted events climb to the parents.
void sendMouse(QWidget* target, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    // sendEvent() delivers the event before it returns, so a caller can check the window's
    // position straight afterwards.
    QApplication::sendEvent(target, &event);
}

// Screens are tested in the program's look: fonts and paddings change the geometry.
bool loadStyleSheet()
{
    initZqResources();
    QFile qss(QStringLiteral(":/qss/style/style.qss"));
    // A false result makes initTestCase() fail, and QtTest then skips the tests instead of
    // measuring unstyled widgets.
    if (!qss.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    return true;
}

// Finds a button by its object name, which is also its style role. The search covers nested
// children and gives null when nothing matches.
QPushButton* button(QWidget* dlg, const char* role)
{
    return dlg->findChild<QPushButton*>(QString::fromLatin1(role));
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadStyleSheet()); }

    // The message dialog is 400 x 180: a white panel of 380 x 160 at (10, 10) and ten grey
    // outlines fading outwards, the outermost invisible. Each antialiased 1-px outline lies
    // half on the pixel outside its edge and half on the one inside, so pixel 9 - k shows
    // outline k over outline k + 1, each at half coverage.
    void shadowRings()
    {
        TwoBtnDlg dlg;
        dlg.setShowMsg(QStringLiteral("确定要退出吗？"));
        QCOMPARE(dlg.size(), QSize(400, 180));
        const QImage img = dlg.grab().toImage();
        // Holds at one image pixel per widget pixel, which the fixed pixel positions below rely
        // on.
        QCOMPARE(img.size(), QSize(400, 180));

        // Opacity of outline i, cut to a whole step of 255: outline 0 has 150, outline 1 has 100,
        // outline 4 has 50 and outline 9 has 0. There is no outline 10, so it counts as fully
        // transparent.
        auto ringAlpha = [](int i) -> double {
            if (i > 9)
                return 0.0;
            return static_cast<int>(150 - 50 * std::sqrt(static_cast<double>(i))) / 255.0;
        };
        for (int k = 0; k <= 9; ++k) {
            // Two half-covering layers, one painted over the other, let through the product of
            // what each lets through. For k = 0: the halves are 0.294 and 0.196, the result is 1 -
            // 0.706 x 0.804 = 0.433, and the expected alpha is 110.
            const double a = 1.0 - (1.0 - ringAlpha(k) / 2) * (1.0 - ringAlpha(k + 1) / 2);
            const int expected = qRound(a * 255);
            // One point on each side of the panel, away from the corners. The panel covers columns
            // 10 to 389 and rows 10 to 169, so k = 0 is the pixel next to it and k = 9 the edge of
            // the window.
            const QPoint edges[] = {{9 - k, 90}, {390 + k, 90}, {200, 9 - k}, {200, 170 + k}};
            for (const QPoint& p : edges) {
                const QColor c = img.pixelColor(p);
                // Two steps of tolerance absorb the rounding of 8-bit blending.
                QVERIFY2(qAbs(c.alpha() - expected) <= 2,
                         qPrintable(QStringLiteral("(%1,%2) alpha %3, expected %4")
                                        .arg(p.x())
                                        .arg(p.y())
                                        .arg(c.alpha())
                                        .arg(expected)));
                // Colour read back from a nearly transparent pixel is too coarse to compare, so
                // the grey is checked only where enough of it is left.
                if (c.alpha() > 20) {
                    QVERIFY2(qAbs(c.red() - 150) <= 25 && c.red() == c.green() && c.green() == c.blue(),
                             qPrintable(QStringLiteral("(%1,%2) is %3").arg(p.x()).arg(p.y()).arg(c.name())));
                }
            }
        }
        QCOMPARE(img.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(img.pixelColor(399, 179).alpha(), 0);
        QCOMPARE(img.pixelColor(0, 90).alpha(), 0);
        // The panel: opaque white from its first inner pixel to its last.
        for (const QPoint& p :
             {QPoint(11, 11), QPoint(388, 11), QPoint(11, 168), QPoint(388, 168), QPoint(30, 90)})
            QCOMPARE(img.pixelColor(p), QColor(Qt::white));
        // The panel's own edge pixels are checked for opacity but not for white, because the inner
        // half of outline 0 tints them.
        QCOMPARE(img.pixelColor(10, 90).alpha(), 255);
        QCOMPARE(img.pixelColor(389, 90).alpha(), 255);
    }

    void dragToMove_data()
    {
        QTest::addColumn<QString>("target"); // object name of the pressed widget, "" = the window
        QTest::addColumn<QPoint>("pressAt"); // in the pressed widget's coordinates
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");

        // The point (4, 4) lies outside the white panel, which starts at 10: the transparent
        // margin can be dragged as well.
        QTest::newRow("shadow margin") << QString() << QPoint(4, 4) << int(Qt::LeftButton) << true;
        QTest::newRow("panel background") << QString() << QPoint(30, 150) << int(Qt::LeftButton) << true;
        // Dragging is not tied to the left button.
        QTest::newRow("right mouse button") << QString() << QPoint(30, 150) << int(Qt::RightButton) << true;
        // A label takes no presses, so they reach the window.
        QTest::newRow("message label") << "messageQLabel" << QPoint(5, 5) << int(Qt::LeftButton) << true;
        // A button keeps the press for itself, so a drag that begins on it must leave the window
        // in place.
        QTest::newRow("right button") << "defaultQPushButton" << QPoint(5, 5) << int(Qt::LeftButton) << false;
        QTest::newRow("left button") << "normalQPushButton" << QPoint(5, 5) << int(Qt::LeftButton) << false;
    }

    void dragToMove()
    {
        QFETCH(QString, target);
        QFETCH(QPoint, pressAt);
        QFETCH(int, button);
        QFETCH(bool, moves);

        TwoBtnDlg dlg;
        dlg.setLeftBtnTxt(QStringLiteral("取消"));
        dlg.setRightBtnTxt(QStringLiteral("确定"));
        dlg.setShowMsg(QStringLiteral("确定要退出吗？"));
        // Replaces the application modality that the dialog is built with, as messageDialogForms()
        // shows.
        dlg.setWindowModality(Qt::NonModal);
        dlg.move(200, 150);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Read back after showing, since the window system may place the window elsewhere than
        // asked.
        const QPoint start = dlg.pos();

        QWidget* pressed = target.isEmpty() ? &dlg : dlg.findChild<QWidget*>(target);
        QVERIFY(pressed);
        const auto b = Qt::MouseButton(button);
        // The pressed point in window coordinates, so that one check of the grab point serves
        // presses on the window and on a child.
        const QPoint grabInWindow = pressed->mapTo(&dlg, pressAt);
        QPoint cursor = start + grabInWindow;
        // On a press the button is both the cause of the event and among those held down; on the
        // release below it is no longer held.
        sendMouse(pressed, QEvent::MouseButtonPress, pressAt, cursor, b, b);
        // While a button is down the pressed widget keeps the mouse.
        for (const QPoint step : {QPoint(12, 7), QPoint(25, 14)}) {
            cursor += step;
            // The local position is counted from where the window started, so it is pressAt + (12,
            // 7) and then pressAt + (37, 21). A move event is not caused by a button, hence
            // NoButton, but still lists the one held.
            sendMouse(pressed, QEvent::MouseMove, pressAt + (cursor - start - grabInWindow), cursor,
                      Qt::NoButton, b);
        }
        sendMouse(pressed, QEvent::MouseButtonRelease, pressAt, cursor, b, Qt::NoButton);

        if (moves) {
            // The sum of both steps: 12 + 25 across and 7 + 14 down.
            QCOMPARE(dlg.pos(), start + QPoint(37, 21));
            QCOMPARE(dlg.pos() + grabInWindow, cursor); // the grab point stays under the cursor
        } else {
            QCOMPARE(dlg.pos(), start);
        }

        // Released: moving on without a button leaves the window where it is.
        const QPoint afterRelease = dlg.pos();
        sendMouse(&dlg, QEvent::MouseMove, QPoint(50, 50), cursor + QPoint(40, 40), Qt::NoButton,
                  Qt::NoButton);
        QCOMPARE(dlg.pos(), afterRelease);
    }

    void messageDialogForms()
    {
        TwoBtnDlg question;
        question.setLeftBtnTxt(QStringLiteral("取消"));
        question.setRightBtnTxt(QStringLiteral("确定"));
        question.setShowMsg(QStringLiteral("确定要退出登录吗？"));
        // The form built with a button text has a single button to show; the other still exists
        // but is hidden, as checked at the end.
        TwoBtnDlg notice(QStringLiteral("确定"), nullptr);
        notice.setShowMsg(QStringLiteral("会议已结束"));

        for (TwoBtnDlg* dlg : {&question, &notice}) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("温馨提示"));
            QCOMPARE(dlg->windowModality(), Qt::ApplicationModal);
            QVERIFY(dlg->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(dlg->testAttribute(Qt::WA_TranslucentBackground));
            QVERIFY(dlg->findChild<WindowDragger*>());
            auto* msg = dlg->findChild<QLabel*>(QStringLiteral("messageQLabel"));
            QVERIFY(msg);
            QVERIFY(msg->wordWrap());
            QCOMPARE(msg->alignment(), Qt::AlignCenter);
            for (QPushButton* b : {button(dlg, "normalQPushButton"), button(dlg, "defaultQPushButton")}) {
                QVERIFY(b);
                QCOMPARE(b->minimumSize(), QSize(90, 32));
                QCOMPARE(b->maximumHeight(), 32);
                QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
            }
        }
        QCOMPARE(question.findChild<QLabel*>("messageQLabel")->text(), QStringLiteral("确定要退出登录吗？"));
        // Neither dialog is shown here, so isVisible() would be false throughout. isVisibleTo()
        // tells whether the button would appear once its dialog does.
        QVERIFY(button(&question, "normalQPushButton")->isVisibleTo(&question));
        QCOMPARE(button(&question, "normalQPushButton")->text(), QStringLiteral("取消"));
        QCOMPARE(button(&question, "defaultQPushButton")->text(), QStringLiteral("确定"));

        // The buttons stand inside the white panel (10 .. 170) with room below them, and the
        // message keeps room for three lines above them.
        for (TwoBtnDlg* dlg : {&question, &notice}) {
            // A dialog that was never shown may not have been laid out yet; without this the
            // geometry read below could be out of date.
            dlg->layout()->activate();
            const QRect b = button(dlg, "defaultQPushButton")->geometry();
            // Leaves at least 16 pixels between the button and the lower edge of the panel.
            QVERIFY2(b.bottom() <= 170 - 16, qPrintable(QString::number(b.bottom())));
            QVERIFY(b.top() >= 10);
            QVERIFY(dlg->findChild<QLabel*>("messageQLabel")->height() >= 3 * 20);
        }

        QVERIFY(!button(&notice, "normalQPushButton")->isVisibleTo(&notice));
        QVERIFY(button(&notice, "defaultQPushButton")->isVisibleTo(&notice));
        QCOMPARE(button(&notice, "defaultQPushButton")->text(), QStringLiteral("确定"));
    }

    // An action is one or more steps separated by ", ". In rows that end in "right" the earlier
    // signal must be ignored: had it closed the dialog, the result would be Rejected, whereas the
    // button gives Accepted.
    void execResults_data()
    {
        QTest::addColumn<bool>("oneButton");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");

        QTest::newRow("question: right button") << false << "right" << int(QDialog::Accepted);
        QTest::newRow("question: left button") << false << "left" << int(QDialog::Rejected);
        QTest::newRow("question: Escape") << false << "escape" << int(QDialog::Rejected);
        QTest::newRow("question: meeting link") << false << "link" << int(QDialog::Rejected);
        QTest::newRow("question: meeting ended") << false << "leave" << int(QDialog::Rejected);
        QTest::newRow("question ignores notice stacking")
            << false << "avoid, right" << int(QDialog::Accepted);
        QTest::newRow("notice: its button") << true << "right" << int(QDialog::Accepted);
        QTest::newRow("notice: Escape") << true << "escape" << int(QDialog::Rejected);
        QTest::newRow("notice: another notice") << true << "avoid" << int(QDialog::Rejected);
        QTest::newRow("notice ignores meeting link") << true << "link, right" << int(QDialog::Accepted);
        QTest::newRow("notice ignores meeting end") << true << "leave, right" << int(QDialog::Accepted);
    }

    void execResults()
    {
        QFETCH(bool, oneButton);
        QFETCH(QString, action);
        QFETCH(int, result);

        QWidget screen;
        screen.resize(600, 400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        std::unique_ptr<TwoBtnDlg> dlg = oneButton
                                             ? std::make_unique<TwoBtnDlg>(QStringLiteral("确定"), &screen)
                                             : std::make_unique<TwoBtnDlg>(&screen);
        dlg->setShowMsg(QStringLiteral("确定要离开吗？"));
        // Tied to the session as every caller ties its notices and questions.
        if (oneButton)
            closeNoticeWithSession(*dlg);
        else
            closeQuestionWithSession(*dlg);
        // The signals are emitted on the shared instance directly, which stands for the session
        // without needing one.
        WeMeetManager* bridge = WeMeetManager::instance();
        bool stillOpenAfterSignal = true;
        // Must be set up before exec(), which returns only once the dialog has closed. The
        // callback captures local variables by reference, so it has to run while this function is
        // still active.
        auto answer = answerNextModal([&](QWidget* w) {
            for (const QString& step : action.split(QStringLiteral(", "))) {
                if (step == QLatin1String("right"))
                    QTest::mouseClick(button(w, "defaultQPushButton"), Qt::LeftButton);
                else if (step == QLatin1String("left"))
                    QTest::mouseClick(button(w, "normalQPushButton"), Qt::LeftButton);
                else if (step == QLatin1String("escape"))
                    QTest::keyClick(w, Qt::Key_Escape);
                else if (step == QLatin1String("link"))
                    emit bridge->linkJoinMeetingSignal();
                else if (step == QLatin1String("leave"))
                    emit bridge->OnLeaveMeetingFinishSignal(QString());
                else if (step == QLatin1String("avoid"))
                    emit bridge->avoidShowSameDialogSignal();
                // Every step but the last must leave the dialog open. For "avoid, right"
                // visibility is read after "avoid" and not after "right". Once false, the flag
                // stays false, so a later step cannot hide an early closing; with a single step
                // nothing is checked.
                if (step != action.section(QStringLiteral(", "), -1))
                    stillOpenAfterSignal = stillOpenAfterSignal && w->isVisible();
            }
        });
        const int got = dlg->exec();
        // Tells a dialog that the callback answered from one that closed on its own before it.
        QVERIFY(answer->answered);
        QCOMPARE(answer->className, QStringLiteral("TwoBtnDlg"));
        QCOMPARE(answer->message, QStringLiteral("确定要离开吗？"));
        QVERIFY2(stillOpenAfterSignal, "closed by a signal that is not its form's");
        QCOMPARE(got, result);
        QVERIFY(!dlg->isVisible());
    }

    // A hint in an empty field is lighter than what is typed into the same field.
    void placeholderLighterThanText_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("normal") << "normalQLineEdit";
        QTest::newRow("underline") << "underlineQLineEdit";
        QTest::newRow("no role") << "";
    }

    void placeholderLighterThanText()
    {
        QFETCH(QString, role);
        BorderDialog dlg;
        dlg.resize(300, 120);
        auto* edit = new QLineEdit(&dlg);
        // The style sheet picks its rule by object name, so the role is set before the dialog is
        // shown. An empty role tests a field without a rule of its own name.
        edit->setObjectName(role);
        edit->setGeometry(20, 20, 240, 30);
        edit->setPlaceholderText(QStringLiteral("请输入会议主题"));
        dlg.show();
        // The palette is read only after showing, because style sheet colours are applied when a
        // widget is polished.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QColor text = edit->palette().color(QPalette::Text);
        // Lightness runs from 0 to 255 and ignores alpha. With black text at 0, the hint has to be
        // above 60.
        const QColor hint = edit->palette().color(QPalette::PlaceholderText);
        // Lighter by a visible step (the fields sit on white).
        QVERIFY2(hint.lightness() > text.lightness() + 60,
                 qPrintable(QStringLiteral("text %1, hint %2").arg(text.name(), hint.name())));
    }

    void toastWrapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << QStringLiteral("会议邀请已复制到剪贴板") << false;
        QTest::newRow("long")
            << QStringLiteral(
                   "当前网络连接异常，会议服务暂时无法访问，请检查网络设置后重新尝试登录澄屿云会议")
            << true;
    }

    void toastWrapping()
    {
        QFETCH(QString, text);
        QFETCH(bool, wraps);

        QWidget screen;
        screen.resize(600, 400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        Snackbar::showToast(text, &screen, 2000);

        auto* toast = screen.findChild<Snackbar*>();
        QVERIFY(toast);
        QVERIFY(toast->isVisible());
        QVERIFY(!toast->isModal());
        QVERIFY(toast->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(toast->text(), text);
        auto* label = toast->findChild<QLabel*>(QStringLiteral("snackbarQLabel"));
        QVERIFY(label);
        // Width of the text on one line in the label's own font; above 340 pixels the label has to
        // wrap.
        const int advance = label->fontMetrics().horizontalAdvance(text);
        // Guards the test data: each text must really fall on the side of the limit that its row
        // claims.
        QCOMPARE(advance > 340, wraps); // the texts sit far from the limit in any font
        QCOMPARE(label->wordWrap(), wraps);
        QVERIFY(label->width() <= 340);
        // The whole text is shown: one line as wide as the text, or wrapped lines at the
        // full width within the label's height.
        const int lineHeight = label->fontMetrics().lineSpacing();
        if (wraps) {
            QCOMPARE(label->width(), 340);
            // Asks the label how tall the text is at its present width. At least two lines proves
            // that it really breaks, and the height check that follows proves that nothing is cut
            // off.
            const int needed = label->heightForWidth(label->width());
            QVERIFY2(needed >= 2 * lineHeight, qPrintable(QString::number(needed)));
            QVERIFY2(label->height() >= needed,
                     qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(needed)));
        } else {
            QVERIFY(label->width() >= advance);
            QVERIFY(label->height() >= lineHeight);
        }
        // The toast is equally wide for short and long texts; its height may grow from 77.
        QCOMPARE(toast->width(), 498);
        QVERIFY(toast->height() >= 77);
    }

    void toastClosesAfterItsTime()
    {
        QWidget screen;
        screen.resize(600, 400);
        screen.move(100, 100);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QElapsedTimer clock;
        // Started before the toast, so the measured time cannot come out shorter than the toast's
        // own.
        clock.start();
        Snackbar::showToast(QStringLiteral("修改成功"), &screen, 2000);
        // A QPointer turns null when its object is deleted. A plain pointer would dangle once the
        // toast is gone, while the waits below still look at it.
        QPointer<Snackbar> toast = screen.findChild<Snackbar*>();
        QVERIFY(toast);
        QVERIFY(toast->isVisible());
        // Placed over the centre of its parent (give or take the parent's window frame).
        const QPoint offCentre = toast->frameGeometry().center() - screen.frameGeometry().center();
        // The limit applies to the horizontal and vertical offsets added together.
        QVERIFY2(offCentre.manhattanLength() <= 12,
                 qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

        // isNull() comes first so that a deleted toast is not called. Five seconds leave ample
        // room for the 2000 ms asked for.
        QTRY_VERIFY_WITH_TIMEOUT(toast.isNull() || !toast->isVisible(), 5000);
        // Coarse timers may fire up to 5 % early.
        QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
        // Gone for good: nothing is left to be shown again.
        QTRY_VERIFY(toast.isNull());
        QVERIFY(screen.findChildren<Snackbar*>().isEmpty());
    }

    void toastWithoutParent()
    {
        Snackbar::showToast(QStringLiteral("修改失败"), nullptr, 50);
        Snackbar* found = nullptr;
        // Without a parent the toast is a top-level window that no findChild() can reach, so it is
        // picked out by type.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* s = qobject_cast<Snackbar*>(w))
                found = s;
        }
        QVERIFY(found);
        QPointer<Snackbar> toast = found;
        QVERIFY(toast->isVisible());
        // No parent will delete it, so the toast has to delete itself.
        QTRY_VERIFY(toast.isNull());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    TestDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogs.moc"
