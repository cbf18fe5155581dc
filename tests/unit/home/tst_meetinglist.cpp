// The meeting list of the home screen through its real widgets: records, grouping, the
// fixed positions, and each row's menu with the payloads of its signals.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "basefunctions.h"
#include "basevalues.h"
#include "dateitem.h"
#include "homescreen.h"
#include "hometestutil.h"
#include "httptestserver.h"
#include "mtgitem.h"
#include "mtglistcontent.h"
#include "rowmenu.h"

namespace {

QString labelText(QWidget* w, const QString& role, int index = 0)
{
    const QList<QLabel*> labels = w->findChildren<QLabel*>(role);
    return index < labels.size() ? labels.at(index)->text() : QStringLiteral("<none>");
}

} // namespace

// Qt Test runs init() before and cleanup() after every test function and every data row, so each
// case works on a freshly built screen. Most tests feed buildMeetingList() and inspect the
// resulting widgets; dateHeader, rowMenu, rowTextsAndJoin and menuPlacedUnderButton build a single
// header or row directly.
class MeetingListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot with its data by name: the slot ending in _data fills the table, and
    // its partner runs once per row. Renaming one without the other breaks the pairing.
    void dateHeader_data();
    void dateHeader();
    void rowMenu_data();
    void rowMenu();
    void rowTextsAndJoin();
    void menuPlacedUnderButton();

    void exampleGeometry();
    void grouping_data();
    void grouping();
    void todayHeader();
    void rebuildReplacesRows();
    void badInput_data();
    void badInput();
    void numericMembersReadAsText();
    void rowsMadeWhenScrolledTo();
    void gapsBetweenRowsPaintedWhite();
    void rowButtonsNameTheirMeeting();

private:
    // Searches again on each call, because rows may be created while the list scrolls. The result
    // follows child order, which the small tests use as list order; after scrolling, positions
    // have to be compared instead.
    QList<dateItem*> headers() const { return container()->findChildren<dateItem*>(); }
    QList<mtgItem*> rows() const { return container()->findChildren<mtgItem*>(); }
    // Fetched anew each time, since a rebuild puts another widget into the scroll area and
    // destroys the previous one. Don't keep the returned pointer across buildMeetingList() unless
    // it is guarded by a QPointer.
    QWidget* container() const
    {
        return home->findChild<QScrollArea*>(QStringLiteral("scMtgList"))->widget();
    }

    // The QPointer becomes null when cleanup() deletes the screen, so no dangling pointer is
    // carried into the next init().
    QPointer<HomeScreen> home;
};

void MeetingListTest::initTestCase()
{
    // One shared object serves the whole run. It must exist before the first init(), which assigns
    // through the pointer to reset the values and leaves the address unchanged.
    baseValues = new BaseValues;
}

void MeetingListTest::init()
{
    *baseValues = BaseValues();
    // The screen's own first load goes nowhere; these tests fill the list themselves.
    baseValues->serviceUrl = HttpTestServer::closedBaseUrl();
    // This is the signed-in user for every test. Host ids are compared with it, so "u-host" and
    // "U-HOST" get the host's menu, while "someone" and an empty id don't.
    baseValues->tmUserId = QStringLiteral("u-host");
    home = new HomeScreen;
    home->show();
}

void MeetingListTest::cleanup()
{
    // Deleted at once, not with deleteLater(), so the old screen is gone before the next init()
    // resets the shared values.
    delete home;
}

void MeetingListTest::dateHeader_data()
{
    // isToday is the text to display, not a flag: a non-empty text also turns on the first dot,
    // and an empty one hides it.
    QTest::addColumn<QString>("isToday");
    QTest::addColumn<bool>("dotShown");
    QTest::newRow("today") << QStringLiteral("今天") << true;
    QTest::newRow("other day") << QString() << false;
}

void MeetingListTest::dateHeader()
{
    QFETCH(QString, isToday);
    QFETCH(bool, dotShown);
    dateItem header;
    header.setDateInfo(QStringLiteral("1月24日"), QStringLiteral("周一"), isToday);
    // isVisible() is false for children of a widget that isn't shown, so the dot checks below need
    // this call.
    header.show();
    QCOMPARE(header.size(), QSize(375, 30));
    QCOMPARE(labelText(&header, QStringLiteral("normalBlueQLabel")), isToday);
    // Both dots share one object name and are told apart by child order: the first depends on
    // isToday, the second is visible in both cases.
    const QList<QLabel*> dots = header.findChildren<QLabel*>(QStringLiteral("dotQLabel"));
    QCOMPARE(dots.size(), 2);
    QCOMPARE(dots.at(0)->isVisible(), dotShown);
    QVERIFY(dots.at(1)->isVisible());
    QCOMPARE(labelText(&header, QStringLiteral("messageQLabel"), 0), QStringLiteral("1月24日"));
    QCOMPARE(labelText(&header, QStringLiteral("messageQLabel"), 1), QStringLiteral("周一"));
}

void MeetingListTest::rowMenu_data()
{
    QTest::addColumn<QString>("hostUserId");
    QTest::addColumn<QString>("isAct");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("payloads"); // signal:payload per entry, in order

    const QString change = QStringLiteral("修改会议"), invite = QStringLiteral("邀请信息"),
                  close = QStringLiteral("关闭会议");
    // Change and invite carry the meeting code, 900100200, while close carries the meeting id,
    // mid-7. Swapping the two would hand the receiver the wrong key.
    QTest::newRow("plain, host") << "u-host"
                                 << "false" << QStringList{change, invite, close}
                                 << QStringList{"change:900100200", "invite:900100200", "close:mid-7"};
    // The host comparison ignores case, so this row expects exactly the same result as the one
    // above.
    QTest::newRow("plain, host id in other case")
        << "U-HOST"
        << "false" << QStringList{change, invite, close}
        << QStringList{"change:900100200", "invite:900100200", "close:mid-7"};
    QTest::newRow("plain, not host") << "someone"
                                     << "false" << QStringList{invite} << QStringList{"invite:900100200"};
    QTest::newRow("plain, no host") << ""
                                    << "false" << QStringList{invite} << QStringList{"invite:900100200"};
    // An activity meeting has no close entry even for its host, and its change entry fires a
    // different signal, which carries the meeting id instead of the code.
    QTest::newRow("activity, host") << "u-host"
                                    << "true" << QStringList{change, invite}
                                    << QStringList{"actChange:mid-7", "invite:900100200"};
    QTest::newRow("activity, not host") << "someone"
                                        << "true" << QStringList{invite} << QStringList{"invite:900100200"};
}

void MeetingListTest::rowMenu()
{
    QFETCH(QString, hostUserId);
    QFETCH(QString, isAct);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, payloads);

    mtgItem row;
    row.setMeetingInfo("10:00", "11:00", "900100200", "周会", "mid-7", hostUserId, isAct);
    // Comparing the complete list checks the order of the entries and also that no entry is
    // offered beyond those expected.
    QCOMPARE(rowMenuTexts(&row), entries);

    QStringList seen;
    connect(&row, &mtgItem::mtgChangeSignal, [&](QString v) { seen << "change:" + v; });
    connect(&row, &mtgItem::mtgInviteSignal, [&](QString v) { seen << "invite:" + v; });
    connect(&row, &mtgItem::mtgCloseSignal, [&](QString v) { seen << "close:" + v; });
    connect(&row, &mtgItem::mtgActChangeSignal, [&](QString v) { seen << "actChange:" + v; });
    // No data row expects a join. It is connected so that a menu entry which also joined the
    // meeting would add to seen and fail the comparison.
    connect(&row, &mtgItem::joinMeetingSignal, [&](QString v) { seen << "join:" + v; });
    // Triggers the entries in menu order and collects everything into one list, so a missing,
    // doubled or misrouted signal shows up in a single comparison.
    for (const QString& e : entries)
        rowMenuEntry(&row, e)->trigger();
    QCOMPARE(seen, payloads);

    // Only activity meetings carry the marker.
    QLabel* tip = nullptr;
    for (QLabel* l : row.findChildren<QLabel*>()) {
        if (l->objectName() == QLatin1String("lblActTip"))
            tip = l;
    }
    // tip stays null if the row has no such label; stopping here keeps the lines below from
    // dereferencing it. The label must exist for ordinary meetings too, just without tooltip and
    // pixmap.
    QVERIFY(tip);
    QCOMPARE(tip->toolTip(), isAct == "true" ? QStringLiteral("活动系统创建") : QString());
    QCOMPARE(!tip->pixmap(Qt::ReturnByValue).isNull(), isAct == "true");
}

void MeetingListTest::rowTextsAndJoin()
{
    mtgItem row;
    row.setMeetingInfo("09:30", "10:15", "123456789", "项目评审", "mid-1", "", "false");
    QCOMPARE(row.size(), QSize(375, 60));
    QCOMPARE(labelText(&row, "size16QLabel"), QStringLiteral("09:30"));
    // The end time and the meeting code share an object name, so the index selects between them: 0
    // is the end time, 1 the code.
    QCOMPARE(labelText(&row, "normalQLabel", 0), QStringLiteral("10:15"));
    // The code is shown in groups of three with two spaces between them. This is display only: the
    // join signal further down must carry the plain 123456789.
    QCOMPARE(labelText(&row, "normalQLabel", 1), QStringLiteral("会议ID：123  456  789"));
    QCOMPARE(labelText(&row, "messageQLabel"), QStringLiteral("项目评审"));

    QSignalSpy join(&row, &mtgItem::joinMeetingSignal);
    auto* button = row.findChild<QPushButton*>("defaultSmallQPushButton");
    QCOMPARE(button->text(), QStringLiteral("加入"));
    QCOMPARE(button->geometry(), QRect(299, 1, 50, 24));
    row.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(join.count(), 1);
    QCOMPARE(join.at(0).at(0).toString(), QStringLiteral("123456789"));
}

void MeetingListTest::menuPlacedUnderButton()
{
    mtgItem row;
    row.setMeetingInfo("09:30", "10:15", "123456789", "评审", "mid-1", "u-host", "false");
    auto* button = row.findChild<QPushButton*>("noBorderSmallQPushButton");
    QMenu* menu = button->menu();
    QVERIFY(menu);
    QVERIFY(menu->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(menu->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    QCOMPARE(menu->objectName(), QStringLiteral("noBorderQPushButtonQMenu"));
    // An arbitrary global point standing in for the place where the button would open its menu;
    // the expected position is computed from it.
    const QPoint at(300, 200);
    menu->popup(at);
    QTRY_VERIFY(menu->isVisible());
    // The menu moves itself away from the requested point. Its right edge lines up with that of a
    // button whose left edge is at x, and it sits 13 px lower, here at y 213. With a button 40
    // wide and a menu 100 wide, x would be 300 + 40 - 100 = 240.
    QCOMPARE(menu->pos(), QPoint(at.x() + button->width() - menu->width(), at.y() + 13));
    menu->hide();
}

void MeetingListTest::exampleGeometry()
{
    QJsonArray meetings;
    meetings << meetingJson(localTime(2022, 1, 24, 9), 60, "111111111", "a", "晨会", "x")
             << meetingJson(localTime(2022, 1, 24, 13), 60, "222222222", "b", "评审", "x")
             << meetingJson(localTime(2022, 1, 24, 16), 30, "333333333", "c", "复盘", "x")
             << meetingJson(localTime(2022, 1, 25, 10), 60, "444444444", "d", "周会", "x");
    home->buildMeetingList(meetings);

    const QList<dateItem*> h = headers();
    const QList<mtgItem*> r = rows();
    QCOMPARE(h.size(), 2);
    QCOMPARE(r.size(), 4);
    // A day's first row starts 54 px below the top of its header. Rows are 60 high with 25 between
    // them, giving 54, 54 + 85 = 139 and 224. The next header follows 20 px after the last row:
    // 224 + 60 + 20 = 304, and its row is at 304 + 54 = 358.
    QCOMPARE(h[0]->pos(), QPoint(0, 0));
    QCOMPARE(r[0]->pos(), QPoint(0, 54));
    QCOMPARE(r[1]->pos(), QPoint(0, 139));
    QCOMPARE(r[2]->pos(), QPoint(0, 224));
    QCOMPARE(h[1]->pos(), QPoint(0, 304));
    QCOMPARE(r[3]->pos(), QPoint(0, 358));
    // The content ends at the bottom of the last row with no margin after it: 358 + 60 = 418.
    QCOMPARE(container()->minimumSize(), QSize(373, 418));
    QCOMPARE(container()->objectName(), QStringLiteral("backgroundWidget"));

    QCOMPARE(labelText(h[0], "messageQLabel", 0), QStringLiteral("1月24日"));
    QCOMPARE(labelText(h[0], "messageQLabel", 1), QStringLiteral("周一"));
    QCOMPARE(labelText(h[1], "messageQLabel", 0), QStringLiteral("1月25日"));
    QCOMPARE(labelText(h[1], "messageQLabel", 1), QStringLiteral("周二"));
    QCOMPARE(labelText(r[1], "size16QLabel"), QStringLiteral("13:00"));
    QCOMPARE(labelText(r[2], "normalQLabel", 0), QStringLiteral("16:30"));
    QCOMPARE(labelText(r[3], "normalQLabel", 1), QStringLiteral("会议ID：444  444  444"));

    auto* list = home->findChild<QScrollArea*>("scMtgList");
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

void MeetingListTest::grouping_data()
{
    QTest::addColumn<QList<QDateTime>>("starts");
    QTest::addColumn<QStringList>("headerDates");

    // Only neighbouring meetings share a header. The list is not sorted, so returning to 24
    // January after the 25th opens a third header.
    QTest::newRow("service order kept")
        << QList<QDateTime>{localTime(2022, 1, 24, 9), localTime(2022, 1, 25, 9), localTime(2022, 1, 24, 15)}
        << QStringList{"1月24日", "1月25日", "1月24日"};
    // Days are told apart without the year, so 5 March 2021 and 5 March 2023 fall under one header
    // when adjacent.
    QTest::newRow("same day, other year, adjacent")
        << QList<QDateTime>{localTime(2021, 3, 5, 9), localTime(2023, 3, 5, 9)} << QStringList{"3月5日"};
    QTest::newRow("one meeting") << QList<QDateTime>{localTime(2022, 12, 1, 8)} << QStringList{"12月1日"};
}

void MeetingListTest::grouping()
{
    QFETCH(QList<QDateTime>, starts);
    QFETCH(QStringList, headerDates);
    QJsonArray meetings;
    for (const QDateTime& s : starts)
        meetings << meetingJson(s, 30, "123456789", "id", "m", "x");
    home->buildMeetingList(meetings);
    QStringList dates;
    for (dateItem* h : headers())
        dates << labelText(h, "messageQLabel", 0);
    QCOMPARE(dates, headerDates);
    QCOMPARE(rows().size(), starts.size());
}

void MeetingListTest::todayHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Noon keeps the half-hour meeting well inside today, and adding a day to it lands on
    // tomorrow.
    const QDateTime todayNoon(now.date(), QTime(12, 0));
    QJsonArray meetings;
    meetings << meetingJson(todayNoon, 30, "1", "a", "m", "x")
             << meetingJson(todayNoon.addDays(1), 30, "2", "b", "m", "x");
    home->buildMeetingList(meetings);
    // A label counts as visible only if all its ancestors are shown, so the list is shown
    // explicitly before the dots are checked.
    home->findChild<QScrollArea*>("scMtgList")->show();
    const QList<dateItem*> h = headers();
    QCOMPARE(h.size(), 2);
    QCOMPARE(labelText(h[0], "normalBlueQLabel"), QStringLiteral("今天"));
    QVERIFY(h[0]->findChildren<QLabel*>("dotQLabel").at(0)->isVisible());
    QCOMPARE(labelText(h[1], "normalBlueQLabel"), QString());
    QVERIFY(!h[1]->findChildren<QLabel*>("dotQLabel").at(0)->isVisible());
}

void MeetingListTest::rebuildReplacesRows()
{
    QJsonArray first{meetingJson(localTime(2022, 1, 24, 9), 30, "1", "a", "m", "x")};
    home->buildMeetingList(first);
    QPointer<QWidget> old = container();
    QPointer<mtgItem> oldRow = rows().first();
    QJsonArray second{meetingJson(localTime(2022, 2, 1, 9), 30, "2", "b", "m", "x"),
                      meetingJson(localTime(2022, 2, 1, 10), 30, "3", "c", "m", "x")};
    home->buildMeetingList(second);
    // Waits with the event loop running, so the old content may be destroyed later than the
    // rebuild call itself. Its row is a child and dies with it, so the next check needs no wait.
    QTRY_VERIFY(old.isNull());
    QVERIFY(oldRow.isNull());
    QCOMPARE(rows().size(), 2);
}

void MeetingListTest::badInput_data()
{
    QTest::addColumn<QJsonArray>("meetings");
    QTest::addColumn<int>("rowCount");

    // Gives each member a JSON type the list would not normally get: objects, arrays, numbers, a
    // boolean and null where text or a list belongs.
    QJsonObject wrongTypes;
    wrongTypes.insert("startTime", QJsonObject{{"a", 1}});
    wrongTypes.insert("endTime", QJsonArray{1, 2});
    wrongTypes.insert("meetingCode", 123456789);
    wrongTypes.insert("meetingId", true);
    wrongTypes.insert("subject", QJsonValue::Null);
    wrongTypes.insert("meetingType", 3);
    wrongTypes.insert("currentHosts", "u-host");
    QJsonObject badHosts = meetingJson(localTime(2022, 1, 24, 9), 30, "1", "a", "m", "x");
    badHosts.insert("currentHosts", QJsonArray{42, "u-host"});
    QJsonObject absurd1 = meetingJson(localTime(2022, 1, 24, 9), 30, "1", "a", "m", "x");
    // Times before the epoch and far outside the range of a 64-bit integer. The next two objects
    // are copies with only the times replaced, by a 20-digit string, by text that is no number,
    // and by further extreme values.
    absurd1.insert("startTime", -1);
    absurd1.insert("endTime", 1e300);
    QJsonObject absurd2 = absurd1;
    absurd2.insert("startTime", "99999999999999999999");
    absurd2.insert("endTime", "abc");
    QJsonObject absurd3 = absurd1;
    absurd3.insert("startTime", 4294967295.0);
    absurd3.insert("endTime", -1e300);

    // Entries that are not objects are not dropped: four of them must still give four rows.
    QTest::newRow("not objects") << QJsonArray{1, "x", QJsonArray{}, QJsonValue::Null} << 4;
    QTest::newRow("no members") << QJsonArray{QJsonObject{}} << 1;
    QTest::newRow("wrong types") << QJsonArray{wrongTypes} << 1;
    QTest::newRow("hosts not objects") << QJsonArray{badHosts} << 1;
    QTest::newRow("absurd times") << QJsonArray{absurd1, absurd2, absurd3} << 3;
    QJsonArray many;
    // Steps of 5000 seconds put about 17 meetings on each day, so the 3000 rows spread over some
    // 174 days and many headers.
    for (int i = 0; i < 3000; ++i)
        many << meetingJson(localTime(2022, 1, 1, 8).addSecs(i * 5000), 30, QString::number(i), "id", "m",
                            "x");
    QTest::newRow("thousands") << many << 3000;
}

void MeetingListTest::badInput()
{
    QFETCH(QJsonArray, meetings);
    QFETCH(int, rowCount);
    home->buildMeetingList(meetings);
    auto* content = qobject_cast<mtgListContent*>(container());
    QVERIFY(content);
    // Asks the content for its count instead of counting row widgets, because with thousands of
    // meetings only part of the widgets exist at this point.
    QCOMPARE(content->rowCount(), rowCount);
    // The full height is reserved up front, so the scroll bar covers rows that have not been made
    // yet.
    QCOMPARE(container()->minimumHeight(), content->contentHeight());

    // The last row, made once it is scrolled to, is where the placement rule puts it.
    auto* list = home->findChild<QScrollArea*>("scMtgList");
    list->show();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // The condition is evaluated again until it holds or times out. The empty check must come
    // first, since last() is not allowed on an empty list. The most recently made row has to end
    // exactly at the bottom of the content.
    QTRY_VERIFY(!rows().isEmpty() && rows().last()->y() + 60 == content->contentHeight());
}

void MeetingListTest::rowsMadeWhenScrolledTo()
{
    QJsonArray meetings;
    // Three meetings a day, an hour apart from 09:00. For i = 299 that is day 99 at 11:00 with
    // code 100000299, the value the join check at the end expects.
    for (int i = 0; i < 300; ++i)
        meetings << meetingJson(localTime(2022, 1, 1, 9).addDays(i / 3).addSecs((i % 3) * 3600), 30,
                                QString::number(100000000 + i), QStringLiteral("id-%1").arg(i), "m", "x");
    home->buildMeetingList(meetings);
    auto* list = home->findChild<QScrollArea*>("scMtgList");
    list->show();
    auto* content = qobject_cast<mtgListContent*>(container());
    QCOMPARE(content->headerCount(), 100);
    // 100 days of three rows: 54 + 85 + 85 + 60 per day, 20 between days.
    QCOMPARE(content->contentHeight(), 100 * 284 + 99 * 20);
    // A loose upper bound: it proves that rows are made on demand without depending on the exact
    // viewport height.
    QVERIFY(rows().size() < 50);

    QScrollBar* bar = list->verticalScrollBar();
    QCOMPARE(bar->maximum(), content->contentHeight() - list->viewport()->height());
    // Steps of one viewport height leave no strip of the list unseen. The loop may stop short of
    // the end, so the maximum is set separately afterwards.
    for (int v = 0; v <= bar->maximum(); v += list->viewport()->height())
        bar->setValue(v);
    bar->setValue(bar->maximum());
    // Reaching 300 also shows that rows made earlier are kept after they scroll out of view.
    QTRY_COMPARE(rows().size(), 300);
    QCOMPARE(headers().size(), 100);

    // Every day's header and rows sit where they would without the lazy making.
    QList<int> headerTops, rowTops;
    for (dateItem* h : headers())
        headerTops << h->y();
    for (mtgItem* r : rows())
        rowTops << r->y();
    // Child order is the order of creation, which need not match the order on screen, so the tops
    // are sorted before they are compared by index.
    std::sort(headerTops.begin(), headerTops.end());
    std::sort(rowTops.begin(), rowTops.end());
    for (int day = 0; day < 100; ++day) {
        // A day takes 284 px plus a gap of 20, so headers repeat every 304 px. Day 99 starts at
        // 30096 and its last row at 30320; adding 60 gives 30380, the content height checked
        // above.
        const int h0 = day * 304;
        QCOMPARE(headerTops.at(day), h0);
        QCOMPARE(rowTops.at(day * 3), h0 + 54);
        QCOMPARE(rowTops.at(day * 3 + 1), h0 + 139);
        QCOMPARE(rowTops.at(day * 3 + 2), h0 + 224);
    }

    // A row made late is as connected as the first ones.
    mtgItem* last = nullptr;
    // Picks the bottom row by position, not by its place in the child list; rowTops is sorted, so
    // its last value is the largest.
    for (mtgItem* r : rows()) {
        if (r->y() == rowTops.last())
            last = r;
    }
    QSignalSpy join(last, &mtgItem::joinMeetingSignal);
    QTest::mouseClick(last->findChild<QPushButton*>("defaultSmallQPushButton"), Qt::LeftButton);
    QCOMPARE(join.count(), 1);
    QCOMPARE(join.at(0).at(0).toString(), QStringLiteral("100000299"));
}

void MeetingListTest::numericMembersReadAsText()
{
    // Starts from a valid meeting and replaces members with JSON numbers where text is usual. Each
    // must end up as if it had been sent as text.
    QJsonObject m = meetingJson(localTime(2022, 1, 24, 9), 30, "", "", "m", "x");
    m.insert("meetingCode", 123456789);
    m.insert("meetingId", 77);
    m.insert("meetingType", 4);
    m.insert("startTime", double(localTime(2022, 1, 24, 9).toSecsSinceEpoch()));
    // The first id differs from the signed-in one in case only, so the row must still be treated
    // as the host's.
    m.insert("currentHosts", QJsonArray{QJsonObject{{"userId", "U-Host"}}, QJsonObject{{"userId", "other"}}});
    home->buildMeetingList(QJsonArray{m});
    mtgItem* row = rows().first();
    QCOMPARE(labelText(row, "normalQLabel", 1), QStringLiteral("会议ID：123  456  789"));
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    QCOMPARE(labelText(row, "size16QLabel"), QStringLiteral("09:00"));
    // Type 4 is an activity meeting and the first host is the signed-in user.
    QCOMPARE(rowMenuTexts(row), (QStringList{"修改会议", "邀请信息"}));
    QSignalSpy actChange(row, &mtgItem::mtgActChangeSignal);
    rowMenuEntry(row, "修改会议")->trigger();
    QCOMPARE(actChange.at(0).at(0).toString(), QStringLiteral("77"));
}

void MeetingListTest::gapsBetweenRowsPaintedWhite()
{
    // The content takes the list's white from the style sheet; the 25 px between two rows
    // of one day must not show the grey of the scroll area behind it.
    loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
    QJsonArray meetings;
    meetings << meetingJson(localTime(2022, 1, 24, 9), 60, "111111111", "a", "晨会", "x")
             << meetingJson(localTime(2022, 1, 24, 13), 60, "222222222", "b", "评审", "x");
    home->buildMeetingList(meetings);
    auto* list = home->findChild<QScrollArea*>(QStringLiteral("scMtgList"));
    list->show();
    // The grab below needs content that is really on screen, so wait for that first.
    QTRY_VERIFY(container()->isVisible());
    // Through the viewport, which paints its own background under the content.
    const QImage image = list->viewport()->grab(QRect(0, 54 + 60, 360, 25)).toImage();
    // The style sheet applies to the whole application. It is removed before the comparisons
    // because a failing QCOMPARE returns at once and would leave it set for later tests.
    qApp->setStyleSheet(QString());
    // Samples halfway down the gap near both ends, so a background covering only part of the width
    // would fail too.
    QCOMPARE(QColor(image.pixel(5, 12)), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(QColor(image.pixel(355, 12)), QColor(0xFF, 0xFF, 0xFF));
}

// Every row shows the same 「加入」 and 「• • •」; a screen reader tells the rows' buttons apart
// by the meeting in their names, down to two meetings of one subject on one day.
void MeetingListTest::rowButtonsNameTheirMeeting()
{
    QJsonArray meetings;
    meetings << meetingJson(localTime(2022, 1, 24, 9), 60, "111111111", "a", "周例会", "x")
             << meetingJson(localTime(2022, 1, 24, 11), 60, "222222222", "b", "评审", "x")
             << meetingJson(localTime(2022, 1, 24, 14), 60, "333333333", "c", "周例会", "x");
    home->buildMeetingList(meetings);
    QStringList names;
    for (mtgItem* row : rows()) {
        const auto buttons = row->findChildren<QPushButton*>();
        // Exactly the join and the menu button; another button in the row would need an accessible
        // name and an entry in the expected list.
        QCOMPARE(buttons.size(), 2);
        for (QPushButton* button : buttons) {
            QVERIFY(button->text() == QStringLiteral("加入") || button->text() == QStringLiteral("• • •"));
            names << button->accessibleName();
        }
    }
    // Sorting makes the comparison independent of child order. Both sets of names contain the
    // subject and the start time, which is what separates the two meetings of the same subject.
    names.sort();
    QCOMPARE(names, (QStringList{"加入 周例会 09:00", "加入 周例会 14:00", "加入 评审 11:00",
                                 "更多操作 周例会 09:00", "更多操作 周例会 14:00", "更多操作 评审 11:00"}));
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(MeetingListTest)
#include "tst_meetinglist.moc"
