// Builds and shows the home screen's meeting list for growing numbers of meetings and
// prints the time per build and the resident memory afterwards. Run on the offscreen
// platform; the figures are for reading, nothing here asserts on them.

#include "basevalues.h"
#include "basefunctions.h"
#include "dateitem.h"
#include "homescreen.h"
#include "mtgitem.h"
#include "residentmemory.h"
#include "startup.h"
#include "zqresources.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>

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
        host.insert(QStringLiteral("userId"), (i % 2) ? QStringLiteral("bench-user") : QStringLiteral("other"));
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

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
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
