// The update dialog against a scripted local server: the download, the hand-over to the
// installer, every package that must be refused, and start-up going on afterwards.
#include "apptestmain.h"
#include "basevalues.h"
#include "buildsettings.h"
#include "checkupdate.h"
#include "httptestserver.h"
#include "installerverifier.h"
#include "packagemaker.h"
#include "screenprobe.h"
#include "toplevelwidgets.h"
#include "startup.h"
#include "startupchecks.h"
#include "twobtndlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <condition_variable>
#include <mutex>

#include <sys/stat.h>

namespace {

// Starts with a slash because it is compared with the path the server recorded; init() drops it
// when it joins the route to the base URL.
const QByteArray packageRoute = "/DEViziVodedor/update/DEViziVodedor_Windows_UpdateInstaller.zip";
const QByteArray versionRoute = "/capital-cloud-api/analyze/getLastVersion";

// The telephone number is a build setting, so the text has to be put together from it and cannot
// be a fixed string.
QString expectedNotice()
{
    return QStringLiteral("更新文件下载失败！\n请联系澄屿客服") + QStringLiteral(ZQ_SERVICE_PHONE);
}

// Widgets keep the form's name in "formName" once the style role took their object name.
int liveUpdateDialogs()
{
    // Hidden windows are counted too, so 0 means that the dialogs are destroyed and not merely
    // closed.
    int n = 0;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets)
        n += qobject_cast<CheckUpdate*>(w) ? 1 : 0;
    return n;
}

// Holds the server's answer until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is checked before sleeping, so a release() that came first lets this
        // return at once.
        cv.wait(lock, [this] { return open; });
    }
    void release()
    {
        {
            // Set under the lock so that a waiter cannot check the flag, miss the change and then
            // sleep through the notification. A gate does not close again; init() makes a new one.
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
};

} // namespace

// Each test opens the dialog, or has start-up open it, against the local server and then looks at
// three records: the requests the server saw, the installer starts in starts, and the failure
// texts in notices. The dialog takes its settings from static setters and the global baseValues,
// so init() sets them all before each row and cleanup() puts the starter and the key back.
class TestCheckUpdate : public QObject
{
    Q_OBJECT

private:
    HttpTestServer server;
    QByteArray demoKey;
    // Filled by the replacement starter from init(), which runs nothing and reports success. A
    // test that installs the real starter leaves it empty.
    QList<QPair<QString, QStringList>> starts;
    QStringList notices;
    QTimer noticeWatch;
    // Shared with the server's handlers, which may still be waiting on it when the test is over.
    std::shared_ptr<Gate> gate;

    QString installer() const { return CheckUpdate::installerPath(); }

    void servePackage(const QByteArray& package, int status = 200)
    {
        server.setRoute("GET", packageRoute, ScriptedResponse::raw(status, package, "application/zip"));
    }

    QByteArray signedPackage(const QByteArray& key)
    {
        return PackageMaker::zip(PackageMaker::signedInstaller(PackageMaker::recordingInstaller(), key));
    }

    // Counts the package path alone, so the version query made at start-up does not disturb the
    // number.
    int packageRequests() const
    {
        int n = 0;
        for (const RecordedRequest& r : server.requests())
            n += r.path == packageRoute ? 1 : 0;
        return n;
    }

    static StartupWaits shortWaits()
    {
        StartupWaits waits;
        waits.answerWaitMs = 5000;
        return waits;
    }

    // The dialog deletes itself when it is done, and the QPointer then becomes null. Tests wait
    // for that, where a plain pointer would dangle.
    QPointer<CheckUpdate> openDialog()
    {
        QPointer<CheckUpdate> dialog = new CheckUpdate(QStringLiteral("V2.0.0"), QStringLiteral("V2.0.0\n修复已知问题\n"));
        dialog->show();
        return dialog;
    }

private:
    static int modeOf(const QString& path)
    {
        struct stat st {};
        // lstat() looks at the name itself and does not follow a link. The mask keeps the
        // permission bits and drops the file type; a missing file gives -1, which no real mode
        // equals.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        demoKey = PackageMaker::demoSecretKey();
        // An unreadable key file gives an empty key, and this stops the run here instead of in a
        // puzzling signature failure later.
        QCOMPARE(demoKey.size(), 64);
        // Every failure notice is read and answered as soon as it is up.
        noticeWatch.setInterval(10);
        // A timer is used because a test may be inside a blocking call when the notice appears,
        // and the timer still fires in the event loop running there.
        connect(&noticeWatch, &QTimer::timeout, this, [this] {
            const auto widgets = QApplication::topLevelWidgets();
            for (QWidget* w : widgets) {
                auto* notice = qobject_cast<TwoBtnDlg*>(w);
                if (!notice || !notice->isVisible())
                    continue;
                auto* label = notice->findChild<QLabel*>(QStringLiteral("messageQLabel"));
                // The text is taken before the click, as the notice may be gone afterwards.
                // Without a label an empty text is recorded, so the notice still counts but fails
                // the comparison.
                notices << (label ? label->text() : QString());
                auto* ok = notice->findChild<QPushButton*>(QStringLiteral("defaultQPushButton"));
                if (ok && ok->isVisible())
                    ok->click();
                else
                    notice->reject();
            }
        });
    }

    void init()
    {
        server.clearRoutes();
        server.clearRequests();
        server.setHandler(nullptr);
        // Also true when the folder does not exist. Files of an earlier test could otherwise pass
        // for the result of this one.
        QVERIFY(QDir(CheckUpdate::updateFolder()).removeRecursively());
        delete baseValues;
        baseValues = new BaseValues;
        // Lower than the 2.0.0 that the start-up tests offer, so that version counts as new.
        baseValues->versionNo = QStringLiteral("1.0.0");
        baseValues->cloudUrl = server.baseUrl() + QStringLiteral("capital-cloud-api/");
        baseValues->updateUrl = server.baseUrl() + QString::fromLatin1(packageRoute.mid(1));
        starts.clear();
        notices.clear();
        CheckUpdate::setInstallerStarter([this](const QString& program, const QStringList& arguments) {
            starts << qMakePair(program, arguments);
            return true;
        });
        // The demo key is set explicitly, so the packages signed with it are accepted whatever key
        // the build carries.
        CheckUpdate::setPublicKeyHex(PackageMaker::publicKeyHex(demoKey));
        // Takes back the 300 ms of stalledTransferGivesUp(), which cleanup() leaves in place.
        CheckUpdate::setStallTimeoutMs(0);
        gate = std::make_shared<Gate>();
        noticeWatch.start();
    }

    void cleanup()
    {
        // Comes first: if a test failed before its own release, a handler would still be waiting
        // and hold the server up.
        gate->release();
        noticeWatch.stop();
        // A failed check returns at once and may leave its dialog open, where the next test would
        // find it.
        deleteTopLevelWidgets<CheckUpdate>();
        CheckUpdate::setInstallerStarter(nullptr);
        CheckUpdate::setPublicKeyHex(QString());
    }

    void downloadsVerifiesAndHandsOver()
    {
        // Left from an earlier update: all three go before the new download begins.
        QVERIFY(QDir().mkpath(CheckUpdate::updateFolder()));
        QVERIFY(PackageMaker::writeFile(CheckUpdate::packagePath(), "old package"));
        QVERIFY(PackageMaker::writeFile(installer(), "old installer"));
        QVERIFY(PackageMaker::writeFile(InstallerVerifier::signaturePath(installer()), "old signature"));

        const QByteArray package = signedPackage(demoKey);
        // The handler keeps its own reference, so the gate stays valid for it when init() replaces
        // the member. The wait blocks the server's side only, and the test goes on to look at the
        // dialog.
        std::shared_ptr<Gate> held = gate;
        server.setHandler([held, package](const RecordedRequest&) {
            held->wait();
            return ScriptedResponse::raw(200, package, "application/zip");
        });

        QPointer<CheckUpdate> dialog = openDialog();
        // The server is still held, so the old files must have gone before a single byte of the
        // new package arrived.
        QVERIFY(!QFileInfo::exists(installer()));
        QVERIFY(!QFileInfo::exists(InstallerVerifier::signaturePath(installer())));
        // QFileInfo gives size 0 for a missing file as well as for an empty one, so this only
        // rules out the old contents.
        QCOMPARE(QFileInfo(CheckUpdate::packagePath()).size(), 0);
        QVERIFY(server.waitForRequestCount(1));
        const RecordedRequest request = server.lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, packageRoute);

        QCOMPARE(dialog->windowTitle(), QStringLiteral("检查更新"));
        QCOMPARE(dialog->size(), QSize(570, 420));
        QCOMPARE(formWidget<QLabel*>(dialog, "lblInfo")->text(), QStringLiteral("检查到新版本：澄屿云会议V2.0.0"));
        QCOMPARE(formWidget<QLabel*>(dialog, "lblUpdateInfo")->text(), QStringLiteral("软件更新中，请稍等......"));
        auto* notes = formWidget<QTextEdit*>(dialog, "tEdtUpdateContent");
        QCOMPARE(notes->toPlainText(), QStringLiteral("V2.0.0\n修复已知问题\n"));
        QVERIFY(notes->isReadOnly());
        QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Sent directly to the widget, so the test does not depend on where the real mouse pointer
        // is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(notes, &enter);
        QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(notes, &leave);
        QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(formWidget<QPushButton*>(dialog, "BtnCheckVersion")->isHidden());
        auto* bar = formWidget<QProgressBar*>(dialog, "_progressBar");
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);

        // A stray Escape does not end the download; the close button (which would cancel
        // it) is there all the time.
        auto* close = formWidget<QPushButton*>(dialog, "pBtnClose");
        QVERIFY(close->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The pointer is tested first, because a dialog that had closed might already be deleted.
        QVERIFY(dialog && dialog->isVisible());

        gate->release();
        QTRY_COMPARE(starts.size(), 1);
        QCOMPARE(starts.at(0).first, QDir::toNativeSeparators(installer()));
        // The blank before the dash is part of the argument and has to arrive unchanged.
        QCOMPARE(starts.at(0).second, QStringList{QStringLiteral(" -upd=true")});
        QCOMPARE(PackageMaker::readFile(CheckUpdate::packagePath()), package);
        QVERIFY(QFile::permissions(installer()) & QFileDevice::ExeOwner);
        // The download, what it unpacks and its folder are the user's alone.
        QCOMPARE(modeOf(CheckUpdate::updateFolder()), 0700);
        QCOMPARE(modeOf(CheckUpdate::packagePath()), 0600);
        QCOMPARE(modeOf(installer()), 0700);
        QCOMPARE(modeOf(InstallerVerifier::signaturePath(installer())), 0600);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(close->isEnabled());
        QVERIFY(notices.isEmpty());

        // The installer runs on its own; closing the dialog lets start-up go on.
        QVERIFY(dialog->isVisible());
        close->click();
        QTRY_VERIFY(dialog.isNull());
        // Closing the dialog must not start the installer a second time.
        QCOMPARE(starts.size(), 1);
    }

    void demoInstallerReceivesOneArgument()
    {
        // The package made by the build is signed with the demo key, so a build with another key
        // would rightly refuse it.
        if (QStringLiteral(ZQ_UPDATE_PUBLIC_KEY) != PackageMaker::publicKeyHex(demoKey))
            QSKIP("this build trusts another update key than the demo key");
        const QByteArray demo = PackageMaker::readFile(qEnvironmentVariable("ZQ_TEST_BIN_DIR")
                                                       + QStringLiteral("/DEViziVodedor_Windows_UpdateInstaller.zip"));
        QVERIFY2(!demo.isEmpty(), "the build makes the signed demo package beside the program");
        servePackage(demo);
        // The program's own way: the build's key and a real detached start.
        CheckUpdate::setPublicKeyHex(QString());
        // Without a replacement the installer script is really run, and it writes its arguments to
        // a file in its own folder.
        CheckUpdate::setInstallerStarter(nullptr);

        QPointer<CheckUpdate> dialog = openDialog();
        const QString record = CheckUpdate::updateFolder() + QStringLiteral("/installer-arguments.txt");
        // The script runs as a separate process, so the file is polled for up to 10 seconds. It
        // holds the number of arguments and then each in brackets, which makes the leading blank
        // visible.
        QTRY_COMPARE_WITH_TIMEOUT(PackageMaker::readFile(record), QByteArray("1\n[ -upd=true]\n"), 10000);
        QVERIFY(notices.isEmpty());
        QVERIFY(dialog);
    }

    void badPackageStartsNothing_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<int>("status");

        const QByteArray body = PackageMaker::recordingInstaller();
        const QString name = QString::fromLatin1(PackageMaker::installerName);
        QList<PackageEntry> tampered = PackageMaker::signedInstaller(body, demoKey);
        // One bit of byte 20 is flipped after signing, so the package is intact as a zip and only
        // the signature check can notice.
        tampered[0].data[20] = char(tampered[0].data.at(20) ^ 0x20);
        const QByteArray good = signedPackage(demoKey);

        QTest::newRow("unsigned") << PackageMaker::zip({{name, body, 0100755}}) << 200;
        // The signature is correct in itself but made with a fresh random key, so it does not fit
        // the demo key.
        QTest::newRow("wrongly signed") << signedPackage(PackageMaker::newSecretKey()) << 200;
        QTest::newRow("tampered") << PackageMaker::zip(tampered) << 200;
        // Signed with the right key but over other bytes: a check that only asked who signed would
        // let it through.
        QTest::newRow("signature of another installer")
            << PackageMaker::zip({{name, body}, {name + ".sig", PackageMaker::sign("other", demoKey)}}) << 200;
        // The installer and its signature are good here, and the extra entry, whose name leads out
        // of the folder, is the only ground for refusal.
        QTest::newRow("path traversal")
            << PackageMaker::zip(PackageMaker::signedInstaller(body, demoKey) << PackageEntry{"../evil.sh", body, 0100755})
            << 200;
        // 0120777 marks a symbolic link, whose data is its target. The signature covers exactly
        // that text, so the signature alone would not refuse it; the type of the entry has to.
        QTest::newRow("installer as symbolic link")
            << PackageMaker::zip({{name, "/bin/sh", 0120777}, {name + ".sig", PackageMaker::sign("/bin/sh", demoKey)}})
            << 200;
        // The record that ends a zip takes 22 bytes, so cutting 40 removes it together with the
        // end of the central directory.
        QTest::newRow("truncated") << good.left(good.size() - 40) << 200;
        QTest::newRow("not a zip") << QByteArray("<html><body>维护中</body></html>") << 200;
        QTest::newRow("empty") << QByteArray() << 200;
        QTest::newRow("not found") << QByteArray("<html></html>") << 404;
        // The body is a good package, so only the status can be the reason to refuse it.
        QTest::newRow("server error") << good << 500;
    }

    void badPackageStartsNothing()
    {
        QFETCH(QByteArray, package);
        QFETCH(int, status);
        servePackage(package, status);

        QPointer<CheckUpdate> dialog = openDialog();
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0), expectedNotice());
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(starts.isEmpty());
        // A refused package is not fetched again.
        QCOMPARE(packageRequests(), 1);
        // The file may have been unpacked but must not be executable. For a missing file no
        // permissions are reported, so that passes too.
        QVERIFY(!(QFile::permissions(installer()) & QFileDevice::ExeOwner));
        QVERIFY(!QFileInfo::exists(CheckUpdate::updateFolder() + QStringLiteral("/../evil.sh")));
    }

    void packageFileThatCannotBeCreatedIsAFailedDownload()
    {
        // A folder takes the place of the package file. It has a folder inside it, so a simple
        // removal does not clear it away.
        QVERIFY(QDir().mkpath(CheckUpdate::packagePath() + QStringLiteral("/in-the-way")));
        servePackage(signedPackage(demoKey));

        QPointer<CheckUpdate> dialog = openDialog();
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0), expectedNotice());
        QTRY_VERIFY(dialog.isNull());
        // The file is opened before the request is sent, so the server hears nothing of this
        // download.
        QCOMPARE(packageRequests(), 0);
        QVERIFY(starts.isEmpty());
    }

    // The user gives up on a slow download: the dialog goes at once without a failure
    // notice, nothing is installed, and the package begun is removed.
    void downloadCanBeCancelled() {
        std::shared_ptr<Gate> held = gate;
        const QByteArray package = signedPackage(demoKey);
        server.setHandler([held, package](const RecordedRequest&) {
            held->wait();
            return ScriptedResponse::raw(200, package, "application/zip");
        });
        QPointer<CheckUpdate> dialog = openDialog();
        QVERIFY(server.waitForRequestCount(1));
        // Shows that the package had been begun; without this the check for its removal would
        // prove nothing.
        QVERIFY(QFileInfo::exists(CheckUpdate::packagePath()));
        formWidget<QPushButton*>(dialog, "pBtnClose")->click();
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(!QFileInfo::exists(CheckUpdate::packagePath()));
        gate->release();
        QVERIFY(notices.isEmpty());
        QVERIFY(starts.isEmpty());
        QVERIFY(!QFileInfo::exists(installer()));
    }

    void stalledTransferGivesUp()
    {
        // Far below the 5 seconds that QTRY_COMPARE waits by default, so the notice has time to
        // appear.
        CheckUpdate::setStallTimeoutMs(300);
        server.setRoute("GET", packageRoute, ScriptedResponse::silent());
        QPointer<CheckUpdate> dialog = openDialog();
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0), expectedNotice());
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(starts.isEmpty());
    }

    void startupGoesOnAfterACutTransfer()
    {
        server.setRoute("POST", versionRoute,
                        ScriptedResponse::success(QJsonArray{QJsonObject{{"version", "2.0.0"}, {"updateContent", "修复"}}}));
        // The server promises far more than it sends and then closes the connection.
        ScriptedResponse cut = ScriptedResponse::raw(200, signedPackage(demoKey).left(300), "application/zip");
        cut.headers << qMakePair(QByteArray("Content-Length"), QByteArray("100000"));
        server.setRoute("GET", packageRoute, cut);

        // Returns only when the dialog is over, so the results can be compared at once. The notice
        // is answered meanwhile by noticeWatch; without it this call would not come back.
        offerUpdateAtStartup(shortWaits());
        // The server sends "2.0.0", and the V is put in front on the way to the dialog.
        QCOMPARE(baseValues->newVersion, QStringLiteral("V2.0.0"));
        QCOMPARE(packageRequests(), 1);
        QCOMPARE(notices, QStringList{expectedNotice()});
        QVERIFY(starts.isEmpty());
        QTRY_COMPARE(liveUpdateDialogs(), 0);
    }

    void startupWithAnUpdateRunsTheDialogUntilClosed()
    {
        server.setRoute("POST", versionRoute,
                        ScriptedResponse::success(QJsonArray{QJsonObject{{"version", "2.0.0"}, {"updateContent", "新功能"}}}));
        servePackage(signedPackage(demoKey));
        // The user closes the dialog once the installer has started.
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, this, [this] {
            // Closing the dialog earlier would cancel the download, so nothing is done until the
            // starter has been called.
            if (starts.isEmpty())
                return;
            const auto widgets = QApplication::topLevelWidgets();
            for (QWidget* w : widgets) {
                if (auto* d = qobject_cast<CheckUpdate*>(w); d && d->isVisible())
                    formWidget<QPushButton*>(d, "pBtnClose")->click();
            }
        });
        // Has to run before the next line, which blocks until the dialog is closed.
        closer.start();
        offerUpdateAtStartup(shortWaits());
        QCOMPARE(starts.size(), 1);
        QVERIFY(notices.isEmpty());
        QTRY_COMPARE(liveUpdateDialogs(), 0);
    }

    void startupWithoutAnOfferOpensNothing()
    {
        server.setRoute("POST", versionRoute, ScriptedResponse::success(QJsonArray{}));
        // A good package is ready although none is offered, so a dialog opened by mistake would
        // fetch it and show up in the counts.
        servePackage(signedPackage(demoKey));
        offerUpdateAtStartup(shortWaits());
        QVERIFY(baseValues->newVersion.isEmpty());
        // The one request is the version query.
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(packageRequests(), 0);
        QCOMPARE(liveUpdateDialogs(), 0);
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestCheckUpdate>(argc, argv);
}
#include "tst_checkupdate.moc"
