// The meeting list of the home screen when it is much longer than its widget pools: scrolled
// through end to end and back, it holds a bounded number of headers and rows, every place in
// view is filled with its own meeting, and a row reused for another meeting shows that
// meeting and acts for it (menu entries, payloads, the request the home screen sends).

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <map>

#include "accessiblenames.h"
#include "basefunctions.h"
#include "basevalues.h"
#include "dateitem.h"
#include "homescreen.h"
#include "hometestutil.h"
#include "httptestserver.h"
#include "mtgitem.h"
#include "mtglistcontent.h"
#include "rowmenu.h"
#include "waitingspinnerwidget.h"

namespace {

// Two meetings a day on consecutive days: day d's header at d * 219, its rows at +54, +139.
constexpr int kMeetings = 2000;
constexpr int kDayHeight = 54 + 85 + 60 + 20;

QDateTime startOf(int i)
{
    return localTime(2022, 1, 1, 9).addDays(i / 2).addSecs((i % 2) * 3600);
}
QString codeOf(int i)
{
    return QString::number(100000000 + i);
}
QString idOf(int i)
{
    return QStringLiteral("id-%1").arg(i);
}
QString subjectOf(int i)
{
    return QStringLiteral("例会 %1").arg(i);
}
bool hostOf(int i)
{
    return i % 3 == 0;
}
bool activityOf(int i)
{
    return i % 4 == 0;
}

// The meeting whose row belongs at y, -1 when no row belongs there.
int meetingAt(int y)
{
    const int day = y / kDayHeight;
    const int offset = y - day * kDayHeight;
    if (offset == 54)
        return day * 2;
    if (offset == 139)
        return day * 2 + 1;
    return -1;
}

QString labelText(QWidget* w, const QString& role, int index = 0)
{
    const QList<QLabel*> labels = w->findChildren<QLabel*>(role);
    return index < labels.size() ? labels.at(index)->text() : QStringLiteral("<none>");
}

QLabel* actTip(mtgItem* row)
{
    for (QLabel* l : row->findChildren<QLabel*>()) {
        if (l->objectName() == QLatin1String("lblActTip"))
            return l;
    }
    return nullptr;
}

// What the row's menu offers and what each entry emits, as "signal:payload".
struct Expected {
    QStringList entries;
    QStringList payloads;
};

Expected expectedMenu(int i)
{
    const QString code = codeOf(i), id = idOf(i);
    if (activityOf(i)) {
        if (hostOf(i))
            return {{"修改会议", "邀请信息"}, {"actChange:" + id, "invite:" + code}};
        return {{"邀请信息"}, {"invite:" + code}};
    }
    if (hostOf(i))
        return {{"修改会议", "邀请信息", "关闭会议"}, {"change:" + code, "invite:" + code, "close:" + id}};
    return {{"邀请信息"}, {"invite:" + code}};
}

// Triggers every entry of the row's menu and clicks "加入"; what the row emitted.
QStringList emittedByRow(mtgItem* row)
{
    QStringList seen;
    QObject context;
    QObject::connect(row, &mtgItem::mtgChangeSignal, &context, [&](QString v) { seen << "change:" + v; });
    QObject::connect(row, &mtgItem::mtgInviteSignal, &context, [&](QString v) { seen << "invite:" + v; });
    QObject::connect(row, &mtgItem::mtgCloseSignal, &context, [&](QString v) { seen << "close:" + v; });
    QObject::connect(row, &mtgItem::mtgActChangeSignal, &context,
                     [&](QString v) { seen << "actChange:" + v; });
    QObject::connect(row, &mtgItem::joinMeetingSignal, &context, [&](QString v) { seen << "join:" + v; });
    for (QAction* a : rowMenu(row)->actions())
        a->trigger();
    QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("defaultSmallQPushButton")),
                      Qt::LeftButton);
    return seen;
}

} // namespace

class MeetingListPoolTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void longListScrolledBothWays();
    void refilledRow_data();
    void refilledRow();

private:
    void checkView(QScrollArea* list);

    HttpTestServer server;
    QPointer<HomeScreen> home;
    // Every row widget seen, with the meetings it showed.
    std::map<mtgItem*, QSet<int>> shownBy;
    QSet<dateItem*> headersSeen;
};

void MeetingListPoolTest::initTestCase()
{
    baseValues = new BaseValues;
    QVERIFY(server.start());
    // As in the program, so a reused row's marker is named for screen readers.
    AccessibleNames::install(qApp);
}

void MeetingListPoolTest::init()
{
    *baseValues = BaseValues();
    server.clearRoutes();
    server.clearRequests();
    baseValues->serviceUrl = server.baseUrl();
    baseValues->tmUserId = QStringLiteral("u-host");
    shownBy.clear();
    headersSeen.clear();
}

void MeetingListPoolTest::cleanup()
{
    delete home;
}

// The widgets the list holds now: within the pools, every one where the layout puts one,
// and each place in view (with a row's height to spare at the top) has its own meeting.
void MeetingListPoolTest::checkView(QScrollArea* list)
{
    QWidget* content = list->widget();
    const QList<mtgItem*> rows = content->findChildren<mtgItem*>();
    const QList<dateItem*> headers = content->findChildren<dateItem*>();
    QVERIFY(rows.size() <= mtgListContent::kRowPoolSize);
    QVERIFY(headers.size() <= mtgListContent::kHeaderPoolSize);

    const int top = list->verticalScrollBar()->value();
    const int bottom = top + list->viewport()->height();
    std::map<int, mtgItem*> rowAt;
    for (mtgItem* r : rows) {
        const int i = meetingAt(r->y());
        QVERIFY2(i >= 0, qPrintable(QStringLiteral("row at %1").arg(r->y())));
        QVERIFY2(rowAt.emplace(r->y(), r).second, qPrintable(QStringLiteral("two rows at %1").arg(r->y())));
    }
    std::map<int, dateItem*> headerAt;
    for (dateItem* h : headers) {
        QCOMPARE(h->y() % kDayHeight, 0);
        QVERIFY(headerAt.emplace(h->y(), h).second);
        headersSeen.insert(h);
    }

    for (int day = qMax(0, top / kDayHeight - 1); day <= bottom / kDayHeight && day < kMeetings / 2; ++day) {
        const int h0 = day * kDayHeight;
        if (h0 + mtgListContent::kHeaderHeight > top && h0 <= bottom) {
            QVERIFY2(headerAt.count(h0), qPrintable(QStringLiteral("no header at %1").arg(h0)));
            const QDate date = startOf(day * 2).date();
            QCOMPARE(labelText(headerAt[h0], "messageQLabel", 0),
                     QStringLiteral("%1月%2日").arg(date.month()).arg(date.day()));
        }
        for (int k = 0; k < 2; ++k) {
            const int y = h0 + (k == 0 ? 54 : 139);
            if (y + mtgListContent::kRowHeight <= top || y > bottom)
                continue;
            QVERIFY2(rowAt.count(y), qPrintable(QStringLiteral("no row at %1").arg(y)));
            mtgItem* r = rowAt[y];
            const int i = day * 2 + k;
            QCOMPARE(labelText(r, "size16QLabel"), startOf(i).toString("hh:mm"));
            QCOMPARE(labelText(r, "messageQLabel"), subjectOf(i));
            QCOMPARE(labelText(r, "normalQLabel", 1),
                     QStringLiteral("会议ID：%1").arg(formatMeetingCode(codeOf(i), QStringLiteral("  "))));
            QCOMPARE(rowMenuTexts(r), expectedMenu(i).entries);
            QCOMPARE(actTip(r)->toolTip(), activityOf(i) ? QStringLiteral("活动系统创建") : QString());
            QCOMPARE(!actTip(r)->pixmap(Qt::ReturnByValue).isNull(), activityOf(i));
            shownBy[r].insert(i);
        }
    }
}

void MeetingListPoolTest::longListScrolledBothWays()
{
    QJsonArray meetings;
    for (int i = 0; i < kMeetings; ++i)
        meetings << meetingJson(startOf(i), 30, codeOf(i), idOf(i), subjectOf(i),
                                hostOf(i) ? "U-HOST" : "other", activityOf(i) ? "3" : "1");
    // The home screen's own first load brings them.
    server.setRoute("POST", "/tencent-meeting/meeting/queryMeeting", ScriptedResponse::success(meetings));
    server.setRoute("POST", "/tencent-meeting/meeting/invitationMessage",
                    ScriptedResponse::failure("E", "x"));
    home = new HomeScreen;
    home->show();
    auto* list = home->findChild<QScrollArea*>("scMtgList");
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 10000);
    auto* content = qobject_cast<mtgListContent*>(list->widget());
    QVERIFY(content);
    QCOMPARE(content->rowCount(), kMeetings);
    server.clearRequests();
    QCOMPARE(content->contentHeight(), kMeetings / 2 * kDayHeight - 20);
    QCOMPARE(content->minimumHeight(), content->contentHeight());

    QScrollBar* bar = list->verticalScrollBar();
    const int step = list->viewport()->height();
    // A view at a time from from to to (by: the signed step), each view checked; false once
    // a check failed, as the views after it would only repeat the failure.
    auto scrollChecking = [&](int from, int to, int by) {
        for (int v = from; by > 0 ? v <= to : v >= to; v += by) {
            bar->setValue(v);
            checkView(list);
            if (QTest::currentTestFailed())
                return false;
        }
        return true;
    };
    if (!scrollChecking(0, bar->maximum() + step, step))
        return;
    // The pools were used up and their widgets went on to other meetings.
    QCOMPARE(int(shownBy.size()), mtgListContent::kRowPoolSize);
    QCOMPARE(headersSeen.size(), mtgListContent::kHeaderPoolSize);

    // Rows in view at the bottom that showed other meetings before act for their own now.
    const int top = bar->value();
    QList<mtgItem*> reused;
    for (auto& [row, seen] : shownBy) {
        if (seen.size() > 1 && row->y() + mtgListContent::kRowHeight > top && row->y() < top + step)
            reused << row;
    }
    QVERIFY(reused.size() >= 3);
    // The home screen still hears the row: its request names the row's present meeting.
    mtgItem* first = reused.first();
    const int firstMeeting = meetingAt(first->y());
    QAction* invite = rowMenuEntry(first, QStringLiteral("邀请信息"));
    QVERIFY(invite);
    invite->trigger();
    QVERIFY(server.waitForRequestCount(1));
    QCOMPARE(server.requests().value(0).queryValue("meetingCode"), codeOf(firstMeeting));
    QTRY_VERIFY(!home->findChild<WaitingSpinnerWidget*>()->isSpinning());

    // Every entry's payload is the present meeting's; the home screen is left out of this.
    for (mtgItem* row : reused) {
        const int i = meetingAt(row->y());
        QObject::disconnect(row, nullptr, home, nullptr);
        QCOMPARE(emittedByRow(row), expectedMenu(i).payloads + QStringList{"join:" + codeOf(i)});
    }

    // And back up to the top, reusing in the other direction.
    if (!scrollChecking(bar->maximum(), -step, -step))
        return;
    QCOMPARE(int(shownBy.size()), mtgListContent::kRowPoolSize);
    QCOMPARE(headersSeen.size(), mtgListContent::kHeaderPoolSize);
}

void MeetingListPoolTest::refilledRow_data()
{
    QTest::addColumn<QString>("firstHost");
    QTest::addColumn<QString>("firstAct");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("isAct");
    QTest::addColumn<QStringList>("payloads");

    QTest::newRow("activity host -> plain guest") << "u-host"
                                                  << "true"
                                                  << "other"
                                                  << "false" << QStringList{"invite:222", "join:222"};
    QTest::newRow("plain guest -> activity host")
        << "other"
        << "false"
        << "u-host"
        << "true" << QStringList{"actChange:mid-2", "invite:222", "join:222"};
    QTest::newRow("plain host -> plain host")
        << "u-host"
        << "false"
        << "u-host"
        << "false" << QStringList{"change:222", "invite:222", "close:mid-2", "join:222"};
}

// A row filled a second time is indistinguishable from one filled once, and keeps its menu.
void MeetingListPoolTest::refilledRow()
{
    QFETCH(QString, firstHost);
    QFETCH(QString, firstAct);
    QFETCH(QString, host);
    QFETCH(QString, isAct);
    QFETCH(QStringList, payloads);

    mtgItem row;
    row.show();
    row.setMeetingInfo("08:00", "09:00", "111", "旧会", "mid-1", firstHost, firstAct);
    QPointer<QMenu> menu = rowMenu(&row);
    QVERIFY(menu);
    menu->popup(QPoint(100, 100));
    QTRY_VERIFY(menu->isVisible());
    row.setMeetingInfo("10:00", "11:00", "222", "新会", "mid-2", host, isAct);
    QVERIFY(!menu->isVisible());
    QCOMPARE(rowMenu(&row), menu.data());

    QCOMPARE(labelText(&row, "size16QLabel"), QStringLiteral("10:00"));
    QCOMPARE(labelText(&row, "normalQLabel", 0), QStringLiteral("11:00"));
    QCOMPARE(labelText(&row, "messageQLabel"), QStringLiteral("新会"));
    QCOMPARE(emittedByRow(&row), payloads);
    QCOMPARE(row.findChildren<QAction*>().size(), payloads.size() - 1);

    QLabel* tip = actTip(&row);
    QCOMPARE(tip->toolTip(), isAct == "true" ? QStringLiteral("活动系统创建") : QString());
    QCOMPARE(!tip->pixmap(Qt::ReturnByValue).isNull(), isAct == "true");
    QCOMPARE(tip->accessibleName(), isAct == "true" ? QStringLiteral("活动系统创建") : QString());
    // Its buttons now name the meeting they act on, not the one the row showed before.
    QCOMPARE(row.findChild<QPushButton*>("defaultSmallQPushButton")->accessibleName(),
             QStringLiteral("加入 新会 10:00"));
    QCOMPARE(row.findChild<QPushButton*>("noBorderSmallQPushButton")->accessibleName(),
             QStringLiteral("更多操作 新会 10:00"));

    // Placed under the button as on the first fill.
    const QPoint at(300, 200);
    menu->popup(at);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(),
             QPoint(at.x() + row.findChild<QPushButton*>("noBorderSmallQPushButton")->width() - menu->width(),
                    at.y() + 13));
    menu->hide();
}

QTEST_MAIN(MeetingListPoolTest)
#include "tst_meetinglistpool.moc"
