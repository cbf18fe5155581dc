#include "startup.h"

#include "basefunctions.h"
#include "buildinfo.h"
#include "buildsettings.h"
#include "checkupdate.h"
#include "diagnostics.h"
#include "startupchecks.h"
#include "terminationwatcher.h"

#include <QApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QPointer>
#include <QTextCodec>
#include <QTimeZone>
#include <QTimer>
#include <QWidget>

void prepareApplicationIdentity()
{
    // No organisation: the data folder is <data home>/ZQMeeting.
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    QCoreApplication::setOrganizationName(QString());
}

void prepareProcessEnvironment()
{
    // Without this Qt loads GLX and the driver stack at start-up: tens of milliseconds and
    // megabytes for nothing the program draws.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // With TZ unset glibc stats /etc/localtime on every conversion; a long meeting list makes
    // that tens of thousands of calls. Only a zone glibc can find is named, since an unknown
    // one would silently mean UTC.
    if (!qEnvironmentVariableIsSet("TZ")) {
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        const QByteArray zoneDir =
            qEnvironmentVariableIsEmpty("TZDIR") ? QByteArray("/usr/share/zoneinfo") : qgetenv("TZDIR");
        if (!zone.isEmpty() && !zone.contains("..") &&
            QFileInfo(QString::fromLocal8Bit(zoneDir + '/' + zone)).isFile())
            qputenv("TZ", ':' + zone);
    }
}

namespace {

class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QEventLoop* loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Quit after this turn, so that the backing store is flushed to the screen too.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, m_loop, &QEventLoop::quit);
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop* m_loop;
};

} // namespace

void waitForFirstPaint(QWidget* window, int maxMs)
{
    if (!window || !window->isVisible())
        return;
    QEventLoop loop;
    FirstPaintWatch watch(&loop);
    QPointer<QWidget> guarded(window);
    window->installEventFilter(&watch);
    QTimer::singleShot(maxMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (guarded)
        guarded->removeEventFilter(&watch);
}

void setUtf8LocaleCodec()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

namespace {
bool g_terminationRequested = false;
}

bool terminationRequested()
{
    return g_terminationRequested;
}

void installDiagnostics()
{
    installCrashHandler();
    qInstallMessageHandler(logMessageHandler);

    auto* watcher = new TerminationWatcher(QCoreApplication::instance());
    QObject::connect(watcher, &TerminationWatcher::terminationRequested, watcher, [](int sig) {
        qDebug().noquote() << QStringLiteral("收到结束信号 %1，正常退出").arg(sig);
        g_terminationRequested = true;
        QCoreApplication::quit();
    });
}

void requestStartupEnd()
{
    qDebug().noquote() << QStringLiteral("启动中关闭窗口，正常退出");
    g_terminationRequested = true;
    QCoreApplication::quit();
}

void removeOldDiagnostics()
{
    if (!removeOldLogFiles())
        qDebug().noquote() << "日志文件删除失败！";
    if (!removeOldDumpFiles())
        qDebug().noquote() << "DUMP文件删除失败！";
}

void createBaseValues()
{
    baseValues = new BaseValues;
    // A first run's serial number is written by main() once the start screen is up.
    loadBaseValues();
}

void applyLookAndLanguage(QApplication& app)
{
    loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
    installTranslators(&app);

    QFont font(QStringLiteral("Microsoft YaHei"));
    // Where that family is not installed, the next best Chinese sans-serif family stands
    // in for it, so that fontconfig does not pick a face without Chinese glyphs.
    const QStringList fallbacks = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("Source Han Sans SC"),
                                   QStringLiteral("Droid Sans Fallback")};
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), fallbacks);
    QApplication::setFont(font);
}

void logVersion()
{
    qDebug().noquote() << QString("澄屿云会议v%1").arg(BuildInfo::versionText(baseValues->versionNo));
    if (BuildInfo::isDemoKey(QStringLiteral(ZQ_UPDATE_PUBLIC_KEY)))
        qDebug().noquote() << QStringLiteral(
            "演示版本：更新安装程序以演示密钥校验，该密钥的私钥随源码公开，请勿用于正式部署");
}

void offerUpdateAtStartup(const StartupWaits& waits)
{
    if (!checkVersionAtStartup(waits) || (waits.stopRequested && waits.stopRequested()))
        return;
    // Deletes itself when it closes.
    auto* dialog = new CheckUpdate(baseValues->newVersion, baseValues->updateContent, nullptr);
    dialog->exec();
}

QString takeAppParameter(int argc, char* argv[])
{
    QString appParameter;
    if (argc == 2) {
        appParameter = QString::fromLocal8Bit(argv[1]);
        baseValues->appParameters = parseAppParameter(appParameter);
    }
    return appParameter;
}

int runEventLoop(QApplication& app)
{
    // A quit() before exec() would be forgotten by exec(), so ask first.
    QCoreApplication::processEvents();
    if (g_terminationRequested)
        return 0;
    return app.exec();
}
