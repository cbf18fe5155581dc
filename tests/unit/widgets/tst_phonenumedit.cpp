/*
 * Drives the phone number editor with keys and clicks and watches its area field, number field and
 * drop-down list. Text in the area field filters the list, the open list makes the editor taller,
 * and choosing a row writes the code, closes the list and moves focus to the number field. Host
 * supplies a window with an editor and a table for each test, plus lookups by object name.
 * Host::show() has to succeed before focus is checked, since widgets get focus only in an active
 * window.
 */
#include "areacodes.h"
#include "basefunctions.h"
#include "phonenumedit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

namespace {

QString fixture(const QString& name)
{
    return QDir(qEnvironmentVariable("ZQ_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/fixtures/widgets/") + name);
}

// A screen-sized window holding the editor the way the phone screens place it.
struct Host {
    // Owns the editor through Qt's parent link, so destroying a Host destroys both.
    QWidget window;
    PhoneNumEdit* editor;

    explicit Host(const AreaCodeTable& table)
    {
        window.resize(395, 400);
        editor = new PhoneNumEdit(&window);
        editor->move(38, 100);
        editor->resize(319, 35);
        editor->setAreaList(table);
    }

    bool show()
    {
        window.show();
        // Without activation the hasFocus() checks would fail. The function gives false when the
        // window does not become active, and callers stop on that.
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    QLineEdit* areaField() const
    {
        // Fields are found by their style role. The result is null if a role is renamed, which
        // setUp() reports by name.
        return editor->findChild<QLineEdit*>(QStringLiteral("noBorderQLineEdit"));
    }
    QLineEdit* numberField() const
    {
        return editor->findChild<QLineEdit*>(QStringLiteral("underlinePaddingQLineEdit"));
    }
    QListWidget* list() const
    {
        return editor->findChild<QListWidget*>(QStringLiteral("phoneAreaCodeQListWidget"));
    }
    // Relative to the editor, so the answer is also right before the window has been shown.
    bool listOpen() const { return list()->isVisibleTo(editor); }

    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }

    // QVERIFY returns from the function it stands in, so a missing row ends this helper and is
    // recorded as a failure, while the calling test runs on.
    void clickRow(const QString& code)
    {
        // An exact match, so that "86" does not pick a longer code that contains it.
        const QList<QListWidgetItem*> items = list()->findItems(code, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        const QRect r = list()->visualItemRect(items.first());
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

AreaCodeTable smallTable()
{
    return loadAreaCodes(fixture(QStringLiteral("areacodes_small.dat")));
}

} // namespace

class TestPhoneNumEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Screens are tested in the program's look: fonts and paddings change the geometry.
        loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
        QVERIFY(!qApp->styleSheet().isEmpty());
        // Catches a missing fixture here; otherwise an empty table would look like faults of the
        // editor in later tests.
        QCOMPARE(smallTable().size(), 4);
    }

    void setUp()
    {
        Host host(smallTable());
        QVERIFY(host.areaField());
        QVERIFY(host.numberField());
        QVERIFY(host.list());
        QVERIFY(host.editor->findChild<QLabel*>(QStringLiteral("normalBlueQLabel")));
        QVERIFY(host.editor->findChild<QFrame*>(QStringLiteral("hSplitLine")));
        QCOMPARE(host.editor->areaCode(), QStringLiteral("86"));
        QCOMPARE(host.areaField()->maxLength(), 4);
        QCOMPARE(host.numberField()->placeholderText(), QStringLiteral("请输入手机号"));
        // Focus given to the editor as a whole goes on to the number field.
        QCOMPARE(host.editor->focusProxy(), host.numberField());
        QVERIFY(!host.listOpen());
        QVERIFY(host.show());
        QVERIFY(!host.listOpen());
        QTRY_VERIFY(host.numberField()->hasFocus());

        host.editor->setAreaCode(QStringLiteral("852"));
        QCOMPARE(host.editor->areaCode(), QStringLiteral("852"));
        // An empty code falls back to the default 86 and does not blank the field.
        host.editor->setAreaCode(QString());
        QCOMPARE(host.editor->areaCode(), QStringLiteral("86"));
        host.editor->setPhoneNumber(QStringLiteral("13800138000"));
        QCOMPARE(host.editor->phoneNumber(), QStringLiteral("13800138000"));
        host.editor->setAreaCodeEnabled(false);
        QVERIFY(!host.areaField()->isEnabled());
        host.editor->setAreaCodeEnabled(true);
        QVERIFY(host.areaField()->isEnabled());
    }

    void filtering_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("current"); // "" = no current row

        // Rows are sorted as text, not as numbers, which puts 86 after 853. No row is current
        // here, since none equals "8"; a row becomes current when the typed text is its whole
        // code.
        QTest::newRow("8") << "8" << QStringList{"852", "853", "86"} << QString();
        QTest::newRow("86") << "86" << QStringList{"86"} << "86";
        QTest::newRow("85") << "85" << QStringList{"852", "853"} << QString();
        QTest::newRow("1") << "1" << QStringList{"1"} << "1";
        QTest::newRow("no match") << "9" << QStringList() << QString();
    }

    void filtering()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(QString, current);

        Host host(smallTable());
        QVERIFY(host.show());
        host.areaField()->clear();
        // An empty field lists every code, sorted by code text.
        QCOMPARE(host.rows(), (QStringList{"1", "852", "853", "86"}));
        host.areaField()->setFocus();
        QTest::keyClicks(host.areaField(), typed);

        QCOMPARE(host.rows(), rows);
        // With no match the list closes instead of standing open and empty.
        QCOMPARE(host.listOpen(), !rows.isEmpty());
        QListWidgetItem* item = host.list()->currentItem();
        // A missing current row is turned into an empty string, the way the data rows write it.
        QCOMPARE(item ? item->text() : QString(), current);
        for (int i = 0; i < host.list()->count(); ++i) {
            QListWidgetItem* row = host.list()->item(i);
            // The code is stored both as item text and as user data, while the label in the row's
            // own widget shows it with a plus sign, for example " +852".
            QCOMPARE(row->data(Qt::UserRole).toString(), row->text());
            QCOMPARE(row->sizeHint(), QSize(20, 30));
            QWidget* rowWidget = host.list()->itemWidget(row);
            QVERIFY(rowWidget);
            auto* code = rowWidget->findChild<QLabel*>(QStringLiteral("normalBlueQLabel"));
            QVERIFY(code);
            QCOMPARE(code->text(), QStringLiteral(" +") + row->text());
            QVERIFY(rowWidget->findChild<QLabel*>(QStringLiteral("leftSpaceQLabel")));
        }
    }

    // The editor grows to hold the list: five rows at most are visible, then it scrolls.
    void sizeRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("editorHeight");
        QTest::addColumn<int>("listHeight");

        // The list takes 30 pixels a row plus 3, and the editor is 30 for the field plus the list
        // plus 5. One row: list 33, editor 30 + 33 + 5 = 68.
        QTest::newRow("one row") << "20" << 1 << 30 + 38 << 33;
        QTest::newRow("four rows") << "21" << 4 << 30 + 128 << 123;
        // Six codes match but five rows set the height: 5 x 30 + 3 = 153 for the list and 30 + 153
        // + 5 = 188 for the editor.
        QTest::newRow("five rows") << "2" << 6 << 30 + 158 << 153;
    }

    void sizeRules()
    {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        QFETCH(int, editorHeight);
        QFETCH(int, listHeight);

        // Chosen by digits: "20" occurs in one code, "21" in four and "2" in all six.
        const AreaCodeTable table{{"20", "埃及"},    {"212", "摩洛哥"}, {"213", "阿尔及利亚"},
                                  {"216", "突尼斯"}, {"218", "利比亚"}, {"27", "南非"}};
        Host host(table);
        QVERIFY(host.show());
        host.areaField()->clear();
        QTest::keyClicks(host.areaField(), typed);

        QCOMPARE(host.list()->count(), rows);
        QVERIFY(host.listOpen());
        QCOMPARE(host.editor->height(), editorHeight);
        QCOMPARE(host.editor->width(), 319);
        QCOMPARE(host.list()->height(), listHeight);
        QCOMPARE(host.list()->viewport()->height(), 30 * qMin(rows, 5));
        if (rows > 5) {
            // More rows than fit: the list scrolls, with the thin scroll bar of its role.
            QScrollBar* bar = host.list()->verticalScrollBar();
            QCOMPARE(bar->objectName(), QStringLiteral("phoneAreaCodeQScrollBar"));
            // Waited for, since the scroll bar may appear only after the list has been laid out
            // again.
            QTRY_VERIFY(bar->isVisible());
            QCOMPARE(bar->width(), 6);
        }
    }

    void clickOpensFilteredList()
    {
        const AreaCodeTable table{
            {"86", "中国"}, {"886", "中国台湾"}, {"852", "中国香港"}, {"1868", "特立尼达和多巴哥"}};
        Host host(table);
        QVERIFY(host.show());
        QVERIFY(!host.listOpen());
        QTest::mouseClick(host.areaField(), Qt::LeftButton);
        QVERIFY(host.listOpen());
        // The field still holds the default 86, and a click filters by it. Codes that contain the
        // text anywhere are listed, so 1868 and 886 appear while 852 does not.
        QCOMPARE(host.rows(), (QStringList{"1868", "86", "886"}));
        // The exact match is current although it is not the first row.
        QCOMPARE(host.list()->currentItem()->text(), QStringLiteral("86"));

        // Focusing the number field closes the list and gives the room back.
        QTest::mouseClick(host.numberField(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 15));
        // Focus may arrive a little after the click, so it is waited for before the list is
        // checked.
        QTRY_VERIFY(host.numberField()->hasFocus());
        QVERIFY(!host.listOpen());
        QCOMPARE(host.editor->height(), 30 + 5);
    }

    void choosingRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("another code") << "8"
                                      << "852";
        // Writing the same text again makes a QLineEdit report no change, so closing the list and
        // moving focus must not depend on one.
        QTest::newRow("the code already there") << "86"
                                                << "86";
    }

    void choosingRow()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);

        Host host(smallTable());
        QVERIFY(host.show());
        host.areaField()->setFocus();
        host.areaField()->clear();
        QTest::keyClicks(host.areaField(), typed);
        QVERIFY(host.listOpen());
        host.clickRow(chosen);

        QCOMPARE(host.editor->areaCode(), chosen);
        QTRY_VERIFY(host.numberField()->hasFocus());
        QVERIFY(!host.listOpen());
        // Back to the field's height, so nothing below the editor is covered.
        QCOMPARE(host.editor->height(), 30 + 5);
    }

    void enterChoosesCurrentRow()
    {
        Host host(smallTable());
        QVERIFY(host.show());
        host.areaField()->setFocus();
        host.areaField()->clear();
        QTest::keyClicks(host.areaField(), QStringLiteral("853"));
        // The whole code was typed, so its row is already current and Enter can take it without
        // arrow keys.
        QCOMPARE(host.list()->currentItem()->text(), QStringLiteral("853"));
        // Enter is handled with focus on the list, so it is moved there from the area field first.
        host.list()->setFocus();
        QTest::keyClick(host.list(), Qt::Key_Return);
        QCOMPARE(host.editor->areaCode(), QStringLiteral("853"));
        QTRY_VERIFY(host.numberField()->hasFocus());
        QVERIFY(!host.listOpen());
    }

    void absentFile()
    {
        // A missing file gives an empty table. The editor must still offer its default code and
        // accept typing, but has no rows to open a list with.
        Host host(loadAreaCodes(fixture(QStringLiteral("no-such-areaCode.dat"))));
        QVERIFY(host.show());
        QCOMPARE(host.editor->areaCode(), QStringLiteral("86"));
        QTest::mouseClick(host.areaField(), Qt::LeftButton);
        QVERIFY(!host.listOpen());
        host.areaField()->clear();
        QTest::keyClicks(host.areaField(), QStringLiteral("8"));
        QVERIFY(!host.listOpen());
        // Still the height that Host gave it, as no list ever needed room.
        QCOMPARE(host.editor->height(), 35);
    }

    void onlyDigits_data()
    {
        QTest::addColumn<bool>("areaField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        // Letters are dropped one by one and the digits around them kept.
        QTest::newRow("area code: letters") << true << "8a5b2"
                                            << "852";
        // Digits beyond the field's four are ignored; the first four stay.
        QTest::newRow("area code: fifth digit") << true << "123456"
                                                << "1234";
        QTest::newRow("area code: plus sign") << true << "+44"
                                              << "44";
        // Spaces and hyphens are dropped too, so a number typed in groups ends up as digits alone.
        QTest::newRow("number: letters and signs") << false << "138-abc 0013"
                                                   << "1380013";
    }

    void onlyDigits()
    {
        QFETCH(bool, areaField);
        QFETCH(QString, typed);
        QFETCH(QString, result);

        Host host(smallTable());
        QVERIFY(host.show());
        QLineEdit* field = areaField ? host.areaField() : host.numberField();
        field->setFocus();
        field->clear();
        // Each character is its own key event, so a refused one does not take its neighbours with
        // it.
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), result);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    TestPhoneNumEdit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_phonenumedit.moc"
