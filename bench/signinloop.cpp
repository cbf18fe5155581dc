// Signs a demo user in and out again and again, the way a user does it: start screen →
// "澄屿账号登录" → account screen → home screen with its meeting list → sign-out → start
// screen, against a simulator of its own and the headless meeting engine, all in this
// process. Prints the time of every round and the memory after the first and after the
// last one; what grows with the rounds is what a long session keeps.
//
//   bench_signinloop [ROUNDS]          (default 20; ZQ_BENCH_ROUNDS overrides too)
//   bench_signinloop --write-auto-sign-in
//        only writes User.dat of the current data folder so that the next start of the
//        program signs the demo user in by itself (for the idle measurement), and ends.

#include "accountlogin.h"
#include "basefunctions.h"
#include "homescreen.h"
#include "mainwindow.h"
#include "platformprocess.h"
#include "residentmemory.h"
#include "servicetokenhttp.h"
#include "signinform.h"
#include "splashselect.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <malloc.h>

namespace {

const char* const kCompany = "600001";
const char* const kAccount = "zhangwei";
const char* const kPassword = "Demo@1234";

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void settle(int ms)
{
    waitFor([] { return false; }, ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename T> T* visibleScreen()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* s = qobject_cast<T*>(w); s && s->isVisible())
            return s;
    }
    return nullptr;
}

template <typename T> int countScreens()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<T*>(w) ? 1 : 0;
    return n;
}

long heapKiB()
{
    return long(mallinfo2().uordblks / 1024);
}

int writeAutoSignIn()
{
    baseValues = new BaseValues;
    initBaseValues();
    baseValues->rememberPassword = QStringLiteral("True");
    baseValues->loginType = 1;
    baseValues->loginCompanyCode = QString::fromLatin1(kCompany);
    baseValues->loginUserName = QString::fromLatin1(kAccount);
    baseValues->loginPassword = encodeSavedPassword(QString::fromLatin1(kPassword));
    saveAccountLoginInfo(true);
    std::printf("automatic sign-in of %s written to %s\n", kAccount, qPrintable(userDataFilePath()));
    return QFile::exists(userDataFilePath()) ? 0 : 1;
}

// One round from the visible start screen back to a new visible start screen. Empty on
// success, else what did not happen.
QString oneRound()
{
    SplashSelect* splash = visibleScreen<SplashSelect>();
    if (!splash)
        return QStringLiteral("no start screen");
    // Its SDK data first, as a user cannot press anything while the overlay covers it.
    if (!waitFor([] { return !baseValues->sdkId.isEmpty(); }, 15000))
        return QStringLiteral("the start screen never had the SDK data");
    splash->onLoginBtnClicked();

    AccountLogin* login = visibleScreen<AccountLogin>();
    if (!login)
        return QStringLiteral("no account screen");
    using SignInForm::findFormWidget;
    findFormWidget<QLineEdit*>(login, "lEditCompanyCode")->setText(QString::fromLatin1(kCompany));
    findFormWidget<QLineEdit*>(login, "lEditAccount")->setText(QString::fromLatin1(kAccount));
    findFormWidget<QLineEdit*>(login, "lEditPassword")->setText(QString::fromLatin1(kPassword));
    findFormWidget<QCheckBox*>(login, "chkBoxRemberPwd")->setChecked(true);
    findFormWidget<QPushButton*>(login, "pBtnAccountLogin")->click();

    HomeScreen* home = nullptr;
    if (!waitFor([&home] { return (home = visibleScreen<HomeScreen>()) != nullptr; }, 20000))
        return QStringLiteral("no home screen");
    QPointer<HomeScreen> homeGuard(home);
    // The meeting list has arrived when its rows are there.
    if (!waitFor(
            [&homeGuard] {
                auto* list =
                    homeGuard ? homeGuard->findChild<QScrollArea*>(QStringLiteral("scMtgList")) : nullptr;
                return list && list->isVisible() && list->widget() && !list->widget()->children().isEmpty();
            },
            10000))
        return QStringLiteral("the meeting list never came");

    // The account pop-up's sign-out ends here.
    home->appLogoutSlot();
    if (!waitFor([&homeGuard] { return homeGuard.isNull() && visibleScreen<SplashSelect>() != nullptr; },
                 10000))
        return QStringLiteral("no start screen after the sign-out");
    return QString();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ZQ_SDK_ENGINE_HEADLESS"))
        qputenv("ZQ_SDK_ENGINE_HEADLESS", "1");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    QCoreApplication::setOrganizationName(QString());
    QDir().mkpath(appDataFolder());

    if (argc > 1 && QByteArray(argv[1]) == "--write-auto-sign-in")
        return writeAutoSignIn();

    int rounds = qEnvironmentVariableIntValue("ZQ_BENCH_ROUNDS");
    if (argc > 1)
        rounds = QString::fromLocal8Bit(argv[1]).toInt();
    if (rounds <= 0)
        rounds = 20;

    PlatformProcess platform;
    if (!platform.start()) {
        std::fprintf(stderr, "signinloop: the simulator did not start: %s\n", qPrintable(platform.error()));
        return 1;
    }
    const QString base = platform.baseUrl();
    loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
    baseValues = new BaseValues;
    initBaseValues();
    baseValues->serviceUrl = base;
    baseValues->cloudUrl = base + QStringLiteral("capital-cloud-api/");
    baseValues->idmUrl = base + QStringLiteral("capital-idm/");
    {
        ServiceTokenHttp token;
        QEventLoop loop;
        QObject::connect(&token, &ServiceTokenHttp::sendServiceTokenResultSignal, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        token.sendServiceToken();
        loop.exec();
    }
    if (baseValues->serviceAccessToken.isEmpty()) {
        std::fprintf(stderr, "signinloop: no service token from the simulator\n");
        return 1;
    }

    auto* mainWindow = new MainWindow(nullptr);
    connectSessionEvents(nullptr, mainWindow);

    std::printf("round  ms      rss_kib  heap_kib  start_screens  top_level_widgets\n");
    long firstRss = 0, firstHeap = 0;
    for (int r = 1; r <= rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        const QString failure = oneRound();
        const double ms = clock.nsecsElapsed() / 1.0e6;
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "signinloop: round %d: %s\n", r, qPrintable(failure));
            return 1;
        }
        settle(200);
        const long rss = residentKiB();
        const long heap = heapKiB();
        if (r == 1) {
            firstRss = rss;
            firstHeap = heap;
        }
        std::printf("%5d  %6.0f  %7ld  %8ld  %13d  %17d\n", r, ms, rss, heap, countScreens<SplashSelect>(),
                    int(QApplication::topLevelWidgets().size()));
        std::fflush(stdout);
    }
    std::printf("growth after round 1: rss_kib=%ld heap_kib=%ld over %d rounds\n", residentKiB() - firstRss,
                heapKiB() - firstHeap, rounds - 1);
    // What stays between rounds, by class: the place to look when the figures grow.
    QMap<QString, int> kept;
    for (QWidget* w : QApplication::topLevelWidgets())
        ++kept[QStringLiteral("%1 (%2)").arg(QString::fromLatin1(w->metaObject()->className()),
                                             w->isVisible() ? QStringLiteral("shown")
                                                            : QStringLiteral("hidden"))];
    QStringList keptText;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        keptText << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    std::printf("top-level widgets left: %s\n", qPrintable(keptText.join(QStringLiteral(", "))));
    return 0;
}
