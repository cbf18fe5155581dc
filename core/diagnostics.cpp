#include "diagnostics.h"

#include "basefunctions.h"
#include "clock.h"
#include "crashhandler.h"
#include "privatefiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutex>

#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace {

// Files older than this many days (by the date in their name) are removed at start-up.
constexpr qint64 kKeepDays = 9;

const char* levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "Debug:";
    case QtWarningMsg: return "Warning:";
    case QtCriticalMsg: return "Critical:";
    case QtFatalMsg: return "Fatal:";
    case QtInfoMsg: return "";
    }
    return "";
}

bool isOlderThanKept(const QDate& fileDate)
{
    // A name that holds no date counts as old.
    if (!fileDate.isValid())
        return true;
    return fileDate.daysTo(Clock::today()) > kKeepDays;
}

} // namespace

QString formatLogLine(QtMsgType type, const QDateTime& when, const QString& msg)
{
    return QStringLiteral("%1 %2 %3")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss zzz")), QLatin1String(levelWord(type)), msg);
}

namespace {

// The day's log file stays open between lines: opening it for each line (the checks, the open,
// a stream) was most of a line's cost, and start-up writes several before its first window.
// Every write goes straight to the file, so a crash loses no line. A file that is no longer
// the one at the path (removed, replaced by a link or another file, a new day) is let go and
// the path opened afresh with all its checks.
struct OpenLog {
    QString path;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;

    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    bool isStillAt(const QString& wanted) const
    {
        if (fd < 0 || wanted != path)
            return false;
        struct stat st;
        return ::lstat(QFile::encodeName(wanted).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
               st.st_dev == dev && st.st_ino == ino;
    }
    bool open(const QString& wanted)
    {
        close();
        path = wanted;
        fd = openPrivateFileForAppend(wanted);
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            dev = st.st_dev;
            ino = st.st_ino;
            return true;
        }
        close();
        return false;
    }
};

void writeWhole(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

} // namespace

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    Q_UNUSED(context);
    static QMutex mutex;
    static OpenLog log;
    QMutexLocker lock(&mutex);

    const QDateTime now = Clock::now();
    const QString path = QStringLiteral("%1/%2.log")
                             .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                  now.toString(QStringLiteral("yyyy-MM-dd")));
    if (!log.isStillAt(path)) {
        log.close();
        // Until the data folder exists, lines are lost; the log never creates the folder.
        if (!QFileInfo::exists(path) && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
            return;
        if (!log.open(path))
            return;
    }
    // One write per line: lines from several threads never interleave.
    writeWhole(log.fd, (formatLogLine(type, now, msg) + QStringLiteral("\r\n")).toUtf8());
}

namespace {

// Deletes the files with this suffix in the data folder whose name dates them before the kept
// days; a name that gives no date counts as old. False only when there is no folder.
bool removeOldFiles(const QString& suffix, const std::function<QDate(const QString& name)>& dateOf)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return false;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : files) {
        if (info.suffix() == suffix && isOlderThanKept(dateOf(info.fileName())))
            QFile::remove(info.absoluteFilePath());
    }
    return true;
}

} // namespace

bool removeOldLogFiles()
{
    return removeOldFiles(QStringLiteral("log"), [](const QString& name) {
        return QDate::fromString(name.left(10), QStringLiteral("yyyy-MM-dd"));
    });
}

bool removeOldDumpFiles()
{
    // The 17-digit time stamp stands just before ".dmp"; its first 8 digits are the day.
    return removeOldFiles(QStringLiteral("dmp"), [](const QString& name) {
        if (name.size() < 21)
            return QDate();
        const QString stamp = name.mid(name.size() - 4 - 17, 17);
        return QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd"));
    });
}

QString crashReportArgument()
{
    return QStringLiteral("--crash-report");
}

bool isCrashReportInvocation(int argc, char* argv[])
{
    return argc >= 2 && argv[1] && std::strcmp(argv[1], "--crash-report") == 0;
}

bool installCrashHandler()
{
    return CrashHandler::install(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                 {crashReportArgument()});
}

int runCrashReport(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    QApplication app(argc, argv);
    qInstallMessageHandler(logMessageHandler);
    const QString dumpPath = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    qCritical().noquote() << "程序崩溃，转储文件:" << dumpPath;

    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误报告"),
                    QStringLiteral("<div> %1</div>")
                        .arg(QStringLiteral("澄屿云会议遇到错误，给您带来不便，我们表示诚挚的歉意！<br/>"
                                            "请重新启动程序，通过在线客服联系我们解决相关问题。<br/>")),
                    QMessageBox::Ok);
    // Unattended runs (tests) confirm the box themselves after the given time.
    bool ok = false;
    const int autoCloseMs = qEnvironmentVariableIntValue("ZQ_CRASH_REPORT_AUTOCLOSE_MS", &ok);
    if (ok)
        QTimer::singleShot(qMax(0, autoCloseMs), &box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
    qDebug().noquote() << "错误报告已确认";
    return 0;
}
