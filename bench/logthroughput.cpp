// Lines per second through the client's real log handler, from one thread and from four
// at once, into the day's file of a private data folder. Prints the figures; afterwards
// the file must hold every line whole, or the program fails (that is the handler's
// promise, not a time limit).
//
//   bench_logthroughput [LINES]      (default 20000; ZQ_BENCH_LOG_LINES overrides too)

#include "diagnostics.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// A line of the length and mix the client writes most: a request outcome with Chinese text.
void writeLines(int threadNo, int count)
{
    for (int i = 0; i < count; ++i)
        qDebug().noquote() << QStringLiteral("bench %1/%2 请求结果 errorCode: 0 message: 成功 url: "
                                             "http://127.0.0.1:18765/tencent-meeting/meeting/queryMeeting")
                                  .arg(threadNo)
                                  .arg(i);
}

double run(int threads, int lines)
{
    QElapsedTimer clock;
    clock.start();
    if (threads == 1) {
        writeLines(0, lines);
    } else {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back(writeLines, t + 1, lines / threads);
        for (std::thread& w : workers)
            w.join();
    }
    return clock.nsecsElapsed() / 1.0e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    int lines = qEnvironmentVariableIntValue("ZQ_BENCH_LOG_LINES");
    if (argc > 1)
        lines = QString::fromLocal8Bit(argv[1]).toInt();
    if (lines <= 0)
        lines = 20000;
    lines -= lines % 4;

    // Never into the user's real log: the data folder goes to a temporary home.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);

    qInstallMessageHandler(logMessageHandler);
    const double one = run(1, lines);
    const double four = run(4, lines);
    qInstallMessageHandler(nullptr);

    qint64 written = 0;
    qint64 broken = 0;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            ++written;
            if (!line.endsWith("queryMeeting\r"))
                ++broken;
        }
    }

    std::printf("threads  lines  seconds  lines_per_s\n");
    std::printf("%7d  %5d  %7.3f  %11.0f\n", 1, lines, one, lines / one);
    std::printf("%7d  %5d  %7.3f  %11.0f\n", 4, lines, four, lines / four);
    if (written != 2 * lines || broken != 0) {
        std::fprintf(stderr, "logthroughput: %lld lines in the log, %lld broken, expected %d whole lines\n",
                     static_cast<long long>(written), static_cast<long long>(broken), 2 * lines);
        return 1;
    }
    return 0;
}
