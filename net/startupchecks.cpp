#include "startupchecks.h"

#include <QDebug>
#include <QEventLoop>
#include <QObject>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

#include "basevalues.h"
#include "servicetokenhttp.h"
#include "zqversionhttp.h"

namespace {

// The window shown meanwhile stays usable (it can be moved, minimised and closed, and a
// second launch can raise it), so the waits take every event, user input included.
void runFor(QEventLoop& loop, int waitMs)
{
    QTimer waitTimer;
    waitTimer.setSingleShot(true);
    QObject::connect(&waitTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    waitTimer.start(waitMs);
    loop.exec();
}

template <typename Request, typename Signal>
void waitForResult(Request* request, Signal resultSignal, int waitMs)
{
    QEventLoop loop;
    QObject::connect(request, resultSignal, &loop, &QEventLoop::quit);
    runFor(loop, waitMs);
}

void pause(int ms)
{
    QEventLoop loop;
    runFor(loop, ms);
}

bool stopping(const StartupWaits& waits)
{
    return waits.stopRequested && waits.stopRequested();
}

} // namespace

bool fetchServiceTokenAtStartup(const StartupWaits& waits)
{
    // Earlier attempts stay alive until the end, so that a late answer to one of them can
    // still fill the token before the next check.
    std::vector<std::unique_ptr<ServiceTokenHttp>> requests;
    int attempts = 0;
    // The log tells where start-up stood when the token stage ended, never the token itself.
    const auto ended = [&attempts](bool got) {
        qDebug().noquote() << QStringLiteral("服务令牌获取结束：%1，失败 %2 次")
                                  .arg(got ? QStringLiteral("成功") : QStringLiteral("未获取"))
                                  .arg(attempts);
        return got;
    };
    for (;;) {
        requests.push_back(std::make_unique<ServiceTokenHttp>());
        ServiceTokenHttp* request = requests.back().get();
        request->sendServiceToken();
        waitForResult(request, &ServiceTokenHttp::sendServiceTokenResultSignal, waits.answerWaitMs);
        if (!baseValues->serviceAccessToken.isEmpty())
            return ended(true);
        if (stopping(waits))
            return ended(false);
        ++attempts;
        pause(waits.pauseMs);
        if (stopping(waits))
            return ended(false);
        if (attempts >= waits.attempts)
            return ended(false);
    }
}

void logSslSupport()
{
    qDebug().noquote() << QStringLiteral("QSslSocket=") + QSslSocket::sslLibraryBuildVersionString();
    qDebug().noquote() << QStringLiteral("OpenSSL支持情况:") +
                              (QSslSocket::supportsSsl() ? QStringLiteral("true") : QStringLiteral("false"));
}

void logSslSupportBeforeFirstTls(const QUrl& url)
{
    // Asking whether TLS works loads OpenSSL; a run that never speaks TLS need not pay.
    static bool logged = false;
    if (logged || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return;
    logged = true;
    logSslSupport();
}

bool checkVersionAtStartup(const StartupWaits& waits)
{
    if (stopping(waits))
        return false;
    ZQVersionHttp request;
    request.sendVersionCheck();
    waitForResult(&request, &ZQVersionHttp::sendVersionResultSignal, waits.answerWaitMs);
    if (baseValues->newVersion.isEmpty())
        return false;
    qDebug().noquote() << QStringLiteral("发现新版本:") + baseValues->newVersion;
    return true;
}
