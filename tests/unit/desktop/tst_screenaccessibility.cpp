/*
 * Opens each screen in its own window and examines the widgets a user would see at that moment.
 * One pass over the children gathers both the controls without an accessible name and the controls
 * that Tab can stop at. The names are compared with the row's list of known gaps, then the focus
 * chain is followed to check that it reaches all the stops and runs down the screen. The shared
 * values and the naming hook are set up once, before the first screen is built.
 */
#include "accessiblenames.h"
#include "accountlogin.h"
#include "activityapprove.h"
#include "basevalues.h"
#include "checkupdate.h"
#include "enginecontrol.h"
#include "homescreen.h"
#include "joinmeeting.h"
#include "phonelogin.h"
#include "phonenumberpatch.h"
#include "phonenumberverify.h"
#include "qrcodelogin.h"
#include "schedulemeeting.h"
#include "sharemeeting.h"
#include "splashselect.h"
#include "twobtndlg.h"
#include "userrenamedlg.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

#include <functional>

namespace {

// Decides by widget class first, so a button counts even if Tab cannot reach it. Scroll bars have
// to be ruled out before that, since a QScrollBar is itself a QAbstractSlider.
bool isControl(const QWidget* w)
{
    // Scrolling is no control of its own; the view it scrolls is.
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QScrollArea*>(w))
        return false;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractSlider*>(w))
        return true;
    // Custom widgets count if Tab stops at them. One with a focus proxy hands its focus to another
    // widget, which is judged for itself.
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// The line edit inside a spin box or an editable combo box is spoken as part of its owner, so it
// needs no name. All ancestors are searched because the inner widget may sit several levels down.
bool partOfCompound(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

using Factory = std::function<QWidget*()>;

} // namespace
// Lets a factory be a data column. QTest builds all rows before running the first, so storing a
// function rather than a widget means each screen is created only in its own row.
Q_DECLARE_METATYPE(Factory)

// Every screen that is built so far, as the user first sees it: each visible control has a
// name a screen reader can say (its text or tool tip), and Tab reaches the controls in
// reading order.
class TestScreenAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        MeetingEngineControl::setHeadless(true);
        // The screens share this global, so it is filled before any of them is constructed and
        // stays alive for the whole run.
        baseValues = new BaseValues;
        baseValues->versionName = QStringLiteral("澄屿云会议");
        baseValues->versionNo = QStringLiteral("1.0.0");
        // Nothing answers there: the screens stay as they open.
        baseValues->serviceUrl = QStringLiteral("http://127.0.0.1:9/");
        baseValues->cloudUrl = QStringLiteral("http://127.0.0.1:9/capital-cloud-api/");
        baseValues->idmUrl = QStringLiteral("http://127.0.0.1:9/capital-idm/");
        AccessibleNames::install(qApp);
    }

    // The factories return parentless widgets that the test does not delete, and a failed check
    // leaves the test function early. Deleting here covers both cases.
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        // No event loop runs between rows, so the deferred deletions are delivered by hand;
        // otherwise old screens would pile up behind the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void everyControlIsNamed_data()
    {
        QTest::addColumn<Factory>("make");
        // Controls that show nothing a name could come from; their screen has to give them
        // a tool tip. Listed so that the day they get one, this list is updated.
        QTest::addColumn<QStringList>("knownUnnamed");
        const QStringList none;
        QTest::newRow("start screen") << Factory([] { return new SplashSelect(nullptr); }) << none;
        QTest::newRow("account sign-in")
            << Factory([] { return new AccountLogin(QStringLiteral("1"), nullptr); }) << none;
        QTest::newRow("phone sign-in")
            << Factory([] { return new PhoneLogin(QStringLiteral("1"), nullptr); }) << none;
        QTest::newRow("home screen") << Factory([] { return new HomeScreen(nullptr); }) << none;
        QTest::newRow("WeChat sign-in")
            << Factory([] { return new QRCodeLogin(QStringLiteral("AccountLogin"), nullptr); }) << none;
        QTest::newRow("join dialog") << Factory([] {
            return new JoinMeeting(QStringLiteral("800100200"), QStringLiteral("张三"), nullptr);
        }) << none;
        QTest::newRow("phone verification") << Factory([] {
            return new PhoneNumberVerify(QStringLiteral("800100200"), QStringLiteral("张三"), QString(),
                                         QString(), nullptr);
        }) << none;
        QTest::newRow("phone number patch")
            << Factory([] { return new PhoneNumberPatch(1, nullptr); }) << none;
        QTest::newRow("activity approval") << Factory([] {
            return new ActivityApprove(QStringLiteral("http://127.0.0.1:9/q/x"), QStringLiteral("m1"),
                                       QStringLiteral("13800000001"), QStringLiteral("+86"), nullptr);
        }) << none;
        QTest::newRow("schedule meeting")
            << Factory([] { return new ScheduleMeeting(QString(), nullptr); }) << none;
        QTest::newRow("share dialog")
            << Factory([] { return new ShareMeeting(QStringLiteral("邀请您参加会议"), nullptr); }) << none;
        QTest::newRow("rename dialog") << Factory([] { return new userRenameDlg(nullptr); }) << none;
        QTest::newRow("update dialog") << Factory([] {
            return new CheckUpdate(QStringLiteral("1.1.0"), QStringLiteral("修复问题"), nullptr);
        }) << none;
        // The texts are set before the dialog is shown, since the buttons take their spoken names
        // from them.
        QTest::newRow("message dialog") << Factory([] {
            auto* d = new TwoBtnDlg(nullptr);
            d->setLeftBtnTxt(QStringLiteral("取消"));
            d->setRightBtnTxt(QStringLiteral("确定"));
            d->setShowMsg(QStringLiteral("确定要退出吗？"));
            return d;
        }) << none;
    }
    void everyControlIsNamed()
    {
        QFETCH(Factory, make);
        QFETCH(QStringList, knownUnnamed);
        QWidget* screen = make();
        screen->show();
        // Visibility and layout positions are meaningful only once the window is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(screen));

        QStringList unnamed;
        QList<QWidget*> stops;
        for (QWidget* w : screen->findChildren<QWidget*>()) {
            // isVisible() is false for anything on a hidden page, so only the opening state is
            // checked. The window comparison leaves out popups, which are windows of their own.
            // Disabled controls are still included.
            if (!w->isVisible() || w->window() != screen || !isControl(w) || partOfCompound(w))
                continue;
            // No interface for a widget leads to an empty name below, so it is reported as
            // unnamed.
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            // Qt names a combo box by its value here and lets its label speak through a
            // relation, so the name we gave it is what counts.
            const QString name = qobject_cast<QComboBox*>(w) ? w->accessibleName()
                                 : iface                     ? iface->text(QAccessible::Name)
                                                             : QString();
            if (name.trimmed().isEmpty()) {
                // The sign-in screens keep the designer's name aside when they give a style role.
                const QVariant formName = w->property("formName");
                unnamed << (formName.isValid() ? formName.toString() : w->objectName());
            }
            // A bit test, so Qt::StrongFocus and Qt::WheelFocus match too. A control reached by
            // mouse alone still needs a name but is no Tab stop.
            if (w->focusPolicy() & Qt::TabFocus)
                stops << w;
        }
        // The lists must be equal, order included, so a known gap that has since been named fails
        // here as well.
        QVERIFY2(unnamed == knownUnnamed,
                 qPrintable(QStringLiteral("without a name: ") + unnamed.join(", ")));

        // Following Tab from the top-left stop visits every visible stop once, never going
        // back up a row.
        if (stops.size() < 2)
            return;
        // A widget's own pos() is relative to its parent; mapping to the screen makes controls
        // from different containers comparable.
        auto pos = [screen](QWidget* w) { return w->mapTo(screen, QPoint(0, 0)); };
        // Height decides first and the horizontal position only breaks exact ties: a stop at (200,
        // 40) comes before one at (10, 41).
        QWidget* first = *std::min_element(stops.begin(), stops.end(), [&](QWidget* a, QWidget* b) {
            return pos(a).y() != pos(b).y() ? pos(a).y() < pos(b).y() : pos(a).x() < pos(b).x();
        });
        QList<QWidget*> visited{first};
        // The focus chain is a ring through all widgets of the window, including labels and
        // containers, so it is filtered by stops and ends on returning to the first.
        for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain()) {
            if (stops.contains(w) && !visited.contains(w))
                visited << w;
        }
        // Only members of stops are added, each once, so equal sizes prove that none was missed.
        QCOMPARE(visited.size(), stops.size());
        for (int i = 1; i < visited.size(); ++i) {
            const QWidget* prev = visited[i - 1];
            const QWidget* next = visited[i];
            // Allows controls of one row to differ in height or alignment. With the previous stop
            // at y 100 and 40 high, the middle is 120 and the limit 80: a 30 high control at y 60
            // ends at 90 and passes, one at y 40 ends at 70 and fails.
            const int prevMiddle = pos(const_cast<QWidget*>(prev)).y() + prev->height() / 2;
            QVERIFY2(
                pos(const_cast<QWidget*>(next)).y() + next->height() > prevMiddle - prev->height(),
                qPrintable(
                    QStringLiteral("Tab goes up from %1 to %2").arg(prev->objectName(), next->objectName())));
        }
    }
};

// The application name is set before QApplication is constructed, so it already holds when the
// first screen asks for it. The exit code comes from qExec and is non-zero if a test failed.
int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    QApplication app(argc, argv);
    TestScreenAccessibility t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_screenaccessibility.moc"
