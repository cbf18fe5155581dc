// Builds and shows the home screen's meeting list for growing numbers of meetings and
// prints the time per build and the resident memory afterwards. Run on the offscreen
// platform; the figures are for reading, nothing here asserts on them.
//
//   bench_meetinglist                       the list built from made-up arrays
//   bench_meetinglist --through-simulator   the real path: a simulator of its own seeded with
//        10 / 1,000 / 5,000 / 20,000 meetings (_control/seedMeetings), the demo user signed in,
//        and for each the home screen asks for its list: request → HTTP reply → the screen's
//        slot → list painted, and the peak resident memory on the way (VmHWM, reset first)

#include "basefunctions.h"
#include "basevalues.h"
#include "dateitem.h"
#include "homescreen.h"
#include "loginhttp.h"
#include "mtgitem.h"
#include "platformprocess.h"
#include "residentmemory.h"
#include "servicetokenhttp.h"
#include "startup.h"
#include "zqresources.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QJsonArray makeMeetings(int count)
{
    QJsonArray meetings;
    const qint64 base = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
        // Three meetings a day, every fifth one an activity meeting, every other one hosted.
        const qint64 start = base + (i / 3) * 86400 + (i % 3) * 3600;
        QJsonObject host;
        host.insert(QStringLiteral("userId"),
                    (i % 2) ? QStringLiteral("bench-user") : QStringLiteral("other"));
        QJsonObject m;
        m.insert(QStringLiteral("startTime"), QString::number(start));
        m.insert(QStringLiteral("endTime"), QString::number(start + 1800));
        m.insert(QStringLiteral("meetingCode"), QString::number(100000000 + i));
        m.insert(QStringLiteral("meetingId"), QStringLiteral("id-%1").arg(i));
        m.insert(QStringLiteral("subject"), QStringLiteral("例会 %1").arg(i));
        m.insert(QStringLiteral("meetingType"), (i % 5 == 0) ? 3 : 0);
        m.insert(QStringLiteral("currentHosts"), QJsonArray{host});
        meetings.append(m);
    }
    return meetings;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename Request, typename Signal, typename Send>
void waitFor(Request& request, Signal signal, Send send)
{
    QEventLoop loop;
    QObject::connect(&request, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    send();
    loop.exec();
}

int throughSimulator(HomeScreen*& home)
{
    static PlatformProcess platform;
    if (!platform.start()) {
        std::fprintf(stderr, "meetinglist: the simulator did not start: %s\n", qPrintable(platform.error()));
        return 1;
    }
    const QString base = platform.baseUrl();
    baseValues->serviceUrl = base;
    baseValues->cloudUrl = base + QStringLiteral("capital-cloud-api/");
    baseValues->idmUrl = base + QStringLiteral("capital-idm/");
    ServiceTokenHttp token;
    waitFor(token, &ServiceTokenHttp::sendServiceTokenResultSignal, [&] { token.sendServiceToken(); });
    LoginHttp login;
    waitFor(login, &LoginHttp::sendLoginResultSignal, [&] {
        login.sendAccountLogin(QStringLiteral("600001"), QStringLiteral("zhangwei"),
                               QStringLiteral("Demo@1234"), 1);
    });
    if (baseValues->gatewayAccessToken.isEmpty()) {
        std::fprintf(stderr, "meetinglist: the demo user could not sign in\n");
        return 1;
    }
    baseValues->tmUserId = QStringLiteral("u1001");

    home = new HomeScreen;
    home->show();
    auto* list = home->findChild<QScrollArea*>(QStringLiteral("scMtgList"));
    QElapsedTimer first;
    first.start();
    while (!list->isVisible() && first.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settle(200);

    // reply_to_painted_ms: from asking for the list to the list painted with the new rows;
    // peak_growth_kib: the highest resident size on the way minus the size before asking.
    std::printf("meetings  reply_to_painted_ms  peak_growth_kib  rss_after_kib  list_replaced\n");
    for (int count : {10, 1000, 5000, 20000}) {
        if (!platform.control(QStringLiteral("seedMeetings?count=%1").arg(count))) {
            std::fprintf(stderr, "meetinglist: the simulator did not seed %d meetings\n", count);
            return 1;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QWidget* before = list->widget();
        const long rssBefore = residentKiB();
        resetPeakResident();
        QElapsedTimer t;
        t.start();
        home->tmMtgUpdatedSlot();
        while ((list->widget() == before || !list->isVisible()) && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        list->viewport()->repaint();
        const double ms = t.nsecsElapsed() / 1.0e6;
        const long peak = peakResidentKiB();
        std::printf("%8d  %19.1f  %15ld  %13ld  %s\n", count, ms, peak - rssBefore, residentKiB(),
                    list->widget() == before ? "no" : "yes");
        std::fflush(stdout);
        settle(200);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The program names TZ before Qt starts; without it every row's local time re-reads
    // /etc/localtime and the figures would be for another program.
    prepareProcessEnvironment();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    initZqResources();
    loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
    baseValues = new BaseValues;
    // Nothing listens here: the screen's own first load fails at once and is left alone.
    baseValues->serviceUrl = QStringLiteral("http://127.0.0.1:9/");
    baseValues->tmUserId = QStringLiteral("bench-user");

    if (argc > 1 && QByteArray(argv[1]) == "--through-simulator") {
        HomeScreen* home = nullptr;
        const int rc = throughSimulator(home);
        delete home;
        return rc;
    }

    auto* home = new HomeScreen;
    home->show();
    settle(300);
    auto* list = home->findChild<QScrollArea*>(QStringLiteral("scMtgList"));

    const int rounds = 5;
    // build: list replaced, laid out and its visible part painted (median of five builds).
    // scroll_all: then scrolling once through the whole list, which brings every row into
    // view; live_rows / live_headers: the widgets the list holds afterwards (last columns,
    // so readers of the first six are unaffected).
    std::printf("meetings  build_median_ms  build_min_ms  rss_built_kib  scroll_all_ms  rss_scrolled_kib"
                "  live_rows  live_headers\n");
    for (int count : {10, 100, 1000, 5000, 20000}) {
        const QJsonArray meetings = makeMeetings(count);
        std::vector<double> times;
        long builtRss = 0;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            home->buildMeetingList(meetings);
            list->show();
            QCoreApplication::processEvents();
            list->viewport()->grab();
            times.push_back(t.nsecsElapsed() / 1.0e6);
            // The replaced list goes with the next turn of the loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            builtRss = residentKiB();
        }
        std::sort(times.begin(), times.end());

        QElapsedTimer t;
        t.start();
        QScrollBar* bar = list->verticalScrollBar();
        const int step = qMax(1, list->viewport()->height());
        for (int v = 0; v <= bar->maximum() + step; v += step) {
            bar->setValue(v);
            QCoreApplication::processEvents();
        }
        list->viewport()->grab();
        const double scrollMs = t.nsecsElapsed() / 1.0e6;
        std::printf("%8d  %15.2f  %12.2f  %13ld  %13.1f  %16ld  %9d  %12d\n", count, times[rounds / 2],
                    times.front(), builtRss, scrollMs, residentKiB(),
                    static_cast<int>(list->widget()->findChildren<mtgItem*>().size()),
                    static_cast<int>(list->widget()->findChildren<dateItem*>().size()));
        std::fflush(stdout);
    }
    delete home;
    return 0;
}
