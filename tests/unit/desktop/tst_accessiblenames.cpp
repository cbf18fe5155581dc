#include "accessiblenames.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// What a screen reader hears as the widget's name.
QString spokenName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Where the Tab key (Shift+Tab when backward) takes the focus from first on, as object
// names (a spin box's own line edit counts as the spin box).
QStringList tabPath(QWidget* first, int count, bool backward = false)
{
    QStringList out;
    QApplication::setActiveWindow(first->window());
    first->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    for (int i = 0; i < count; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        QWidget* owner = focused;
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(focused->parentWidget()))
            owner = spin;
        out << owner->objectName();
        QTest::keyClick(focused, Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return out;
}

template <typename T> T* place(QWidget* parent, const char* name, int x, int y, int w = 80, int h = 24)
{
    auto* c = new T(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(x, y, w, h);
    return c;
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AccessibleNames::install(qApp);
        AccessibleNames::install(qApp);
    }

    void controlsAreNamedFromWhatTheyShow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("button text, mnemonic dropped") << "textButton"
                                                       << "确定";
        QTest::newRow("icon-only button: its tool tip") << "iconButton"
                                                        << "关闭";
        QTest::newRow("tool button without text: tool tip") << "toolButton"
                                                            << "最小化";
        QTest::newRow("field with a buddy label") << "buddyEdit"
                                                  << "密码";
        QTest::newRow("field with a placeholder") << "placeholderEdit"
                                                  << "请输入会议号";
        QTest::newRow("field with only a tool tip") << "tipEdit"
                                                    << "昵称";
        QTest::newRow("combo box: tool tip") << "combo"
                                             << "选择身份";
        QTest::newRow("spin box: buddy") << "spin"
                                         << "时长";
        QTest::newRow("check box text") << "check"
                                        << "记住密码";
        QTest::newRow("picture label: tool tip") << "picture"
                                                 << "二维码";
        QTest::newRow("rich-text label as plain text") << "richLabel"
                                                       << "阅读并同意 协议";
        QTest::newRow("name set by the screen wins") << "ownName"
                                                     << "入会";
        QTest::newRow("clickable frame: tool tip") << "frame"
                                                   << "账号";
        QTest::newRow("field: caption on its left") << "leftCaptioned"
                                                    << "开始时间";
        QTest::newRow("text view: caption above it") << "aboveCaptioned"
                                                     << "更新内容";
        QTest::newRow("picture button: caption below it") << "joinButton"
                                                          << "加入会议";
        QTest::newRow("picture button: caption beside it") << "castButton"
                                                           << "无线投屏";
    }
    void controlsAreNamedFromWhatTheyShow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QWidget window;
        window.resize(400, 400);
        auto* textButton = place<QPushButton>(&window, "textButton", 0, 0);
        textButton->setText("&确定");
        place<QPushButton>(&window, "iconButton", 100, 0)->setToolTip("关闭");
        place<QToolButton>(&window, "toolButton", 200, 0)->setToolTip("<b>最小化</b>");
        auto* buddy = place<QLabel>(&window, "buddyLabel", 0, 40);
        buddy->setText("密码");
        auto* buddyEdit = place<QLineEdit>(&window, "buddyEdit", 100, 40);
        buddy->setBuddy(buddyEdit);
        buddyEdit->setPlaceholderText("不是这个");
        place<QLineEdit>(&window, "placeholderEdit", 200, 40)->setPlaceholderText("请输入会议号");
        place<QLineEdit>(&window, "tipEdit", 300, 40)->setToolTip("昵称");
        auto* combo = place<QComboBox>(&window, "combo", 0, 80);
        combo->addItems({"企业版", "监管版"});
        combo->setToolTip("选择身份");
        auto* spinLabel = place<QLabel>(&window, "spinLabel", 100, 80);
        spinLabel->setText("时长");
        spinLabel->setBuddy(place<QSpinBox>(&window, "spin", 200, 80));
        place<QCheckBox>(&window, "check", 0, 120)->setText("记住密码");
        auto* picture = place<QLabel>(&window, "picture", 100, 120);
        picture->setPixmap(QPixmap(8, 8));
        picture->setToolTip("二维码");
        place<QLabel>(&window, "richLabel", 200, 120)->setText("<p>阅读并同意 <a href='x'>协议</a></p>");
        auto* own = place<QPushButton>(&window, "ownName", 0, 160);
        own->setToolTip("加入会议");
        own->setAccessibleName("入会");
        auto* frame = place<QFrame>(&window, "frame", 100, 160);
        frame->setFocusPolicy(Qt::StrongFocus);
        frame->setToolTip("账号");
        place<QPushButton>(&window, "joinButton", 0, 200, 50, 50);
        place<QLabel>(&window, "joinCaption", 0, 256, 56, 20)->setText("加入会议");
        place<QPushButton>(&window, "castButton", 200, 200, 50, 50);
        place<QLabel>(&window, "castCaption", 256, 215, 56, 20)->setText("无线投屏");
        place<QLabel>(&window, "startCaption", 0, 300, 60, 24)->setText("开始时间");
        place<QLineEdit>(&window, "leftCaptioned", 70, 300, 120, 24);
        place<QLabel>(&window, "contentCaption", 0, 330, 60, 20)->setText("更新内容");
        place<QTextEdit>(&window, "aboveCaptioned", 0, 352, 200, 40)->setReadOnly(true);
        // Nothing names this one.
        place<QPushButton>(&window, "quickButton", 330, 200, 50, 50);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* w = window.findChild<QWidget*>(kind);
        QVERIFY(w);
        // On Linux Qt speaks a combo box's value as its name and its label through a
        // relation; the name we gave it is there for the rest.
        QCOMPARE(qobject_cast<QComboBox*>(w) ? w->accessibleName() : spokenName(w), expected);
        QCOMPARE(AccessibleNames::displayedName(w), expected);
        // Nothing near it, nothing to say: no made-up name.
        QCOMPARE(spokenName(window.findChild<QWidget*>("quickButton")), QString());
    }

    // Names we gave follow what the control shows at its next showing; a name the screen
    // sets later replaces ours and stays.
    void givenNamesFollowTheControl()
    {
        QWidget window;
        auto* button = place<QPushButton>(&window, "b", 0, 0);
        button->setToolTip("关闭");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(spokenName(button), QString("关闭"));

        button->hide();
        button->setToolTip("返回");
        button->show();
        QCOMPARE(spokenName(button), QString("返回"));

        // It gets a text: Qt names it from that (and keeps it current) instead of us.
        button->hide();
        button->setText("下一步");
        button->show();
        QCOMPARE(button->accessibleName(), QString());
        button->setText("完成");
        QCOMPARE(spokenName(button), QString("完成"));

        button->setAccessibleName("结束");
        button->hide();
        button->setText("");
        button->show();
        QCOMPARE(spokenName(button), QString("结束"));
    }

    void controlsAddedLaterAreNamed()
    {
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* row = new QWidget(&window);
        auto* edit = place<QLineEdit>(row, "late", 0, 0);
        edit->setPlaceholderText("请输入手机号");
        row->show();
        QCOMPARE(spokenName(edit), QString("请输入手机号"));
    }

    void tabOrderFollowsReadingOrder_data()
    {
        QTest::addColumn<bool>("keepOwnOrder");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("reading order") << false << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("screen keeps its own") << true << QStringList{"e", "d", "c", "b", "a"};
    }
    void tabOrderFollowsReadingOrder()
    {
        QFETCH(bool, keepOwnOrder);
        QFETCH(QStringList, expected);
        QWidget window;
        window.resize(400, 300);
        if (keepOwnOrder)
            window.setProperty(AccessibleNames::kKeepTabOrderProperty, true);
        // Made in the opposite order of where they sit: row 1 (a, b, with b a little
        // higher but still in the row), row 2 (c, then the spin box d), row 3 (e).
        auto* e = place<QPushButton>(&window, "e", 10, 200);
        auto* d = place<QSpinBox>(&window, "d", 200, 100);
        auto* c = place<QLineEdit>(&window, "c", 10, 104);
        auto* b = place<QCheckBox>(&window, "b", 200, 6);
        auto* a = place<QLineEdit>(&window, "a", 10, 10);
        for (QWidget* w : QList<QWidget*>{e, d, c, b, a})
            w->setFocusPolicy(Qt::StrongFocus);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* first = keepOwnOrder ? static_cast<QWidget*>(e) : static_cast<QWidget*>(a);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(tabPath(first, 6), expected + QStringList{expected.first()});
    }

    // A scroll area takes the focus itself; the form inside it still goes row by row (x sits
    // to the right of y but a row above it), down to its last row z, which lies below what
    // the area shows, level with the button ok under the area.
    void formInAScrollAreaKeepsItsRows()
    {
        QWidget window;
        window.resize(400, 320);
        auto* area = place<QScrollArea>(&window, "area", 10, 40, 300, 200);
        auto* form = new QWidget;
        form->resize(280, 300);
        place<QLineEdit>(form, "y", 10, 60);
        place<QLineEdit>(form, "x", 150, 10);
        place<QLineEdit>(form, "z", 10, 240);
        area->setWidget(form);
        place<QPushButton>(&window, "ok", 10, 260)->setFocusPolicy(Qt::StrongFocus);
        place<QPushButton>(&window, "top", 10, 10)->setFocusPolicy(Qt::StrongFocus);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(tabPath(window.findChild<QWidget*>("top"), 7),
                 (QStringList{"top", "area", "x", "y", "z", "ok", "top"}));
    }

    // A control that is one Tab stop and hands the focus to a field of its own (as the phone
    // editor does: the number, then the area code and its list) keeps the order it gave its
    // fields, whatever their rectangles say: the code lies over the number, and the list,
    // hidden but as tall as the form, over the rows below. Tab enters it at the field it
    // hands the focus to, Shift+Tab at its last one.
    void fieldsOfOneStopKeepTheirOrder()
    {
        QWidget window;
        window.resize(400, 300);
        // Made bottom to top, so that only the pass can put them in order.
        place<QPushButton>(&window, "ok", 10, 160)->setFocusPolicy(Qt::StrongFocus);
        place<QPushButton>(&window, "button", 200, 100)->setFocusPolicy(Qt::StrongFocus);
        place<QLineEdit>(&window, "field", 10, 100);
        auto* holder = place<QWidget>(&window, "holder", 10, 40, 300, 24);
        auto* list = place<QListWidget>(holder, "list", 0, 30, 300, 150);
        list->hide();
        auto* code = place<QLineEdit>(holder, "code", 10, 0, 40, 24);
        auto* number = place<QLineEdit>(holder, "number", 0, 0, 300, 24);
        holder->setFocusPolicy(Qt::StrongFocus);
        holder->setFocusProxy(number);
        QWidget::setTabOrder(number, code);
        QWidget::setTabOrder(code, list);
        place<QPushButton>(&window, "top", 10, 10)->setFocusPolicy(Qt::StrongFocus);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* top = window.findChild<QWidget*>("top");
        QCOMPARE(tabPath(top, 7), (QStringList{"top", "number", "code", "field", "button", "ok", "top"}));
        QCOMPARE(tabPath(top, 7, true),
                 (QStringList{"top", "ok", "button", "field", "code", "number", "top"}));
    }

    // Controls of a child window are ordered in that window, not in the parent's.
    void otherWindowsKeepTheirControls()
    {
        QWidget window;
        auto* a = place<QLineEdit>(&window, "a", 0, 0);
        auto* b = place<QLineEdit>(&window, "b", 0, 40);
        auto* popup = new QWidget(&window, Qt::Tool);
        auto* p = place<QLineEdit>(popup, "p", 0, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(tabPath(a, 3), (QStringList{"a", "b", "a"}));
        Q_UNUSED(b);
        Q_UNUSED(p);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    QApplication app(argc, argv);
    TestAccessibleNames t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_accessiblenames.moc"
