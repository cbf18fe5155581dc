// The whole update road against zqmeeting-platform: the simulator offers a version and
// serves the signed demo package; start-up asks, the dialog downloads, verifies and starts
// the demo installer, which records how it was started. A package the simulator is given
// afterwards that was changed after signing is refused.
#include "apptestmain.h"
#include "basevalues.h"
#include "buildsettings.h"
#include "checkupdate.h"
#include "packagemaker.h"
#include "platformprocess.h"
#include "startup.h"
#include "startupchecks.h"
#include "twobtndlg.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Takes the client's start-up update path through a simulated platform, once with the demo package
// and once with an altered one. initTestCase starts the simulator and offers version 9.9.9; each
// test then resets the global baseValues, empties the update folder and calls
// offerUpdateAtStartup. Meanwhile a DialogDriver polls the open windows from a timer and answers
// them in place of a user. Qt Test runs the slots in the order they are declared, and this order
// matters: the second test replaces the simulator's package, so the demo package must be installed
// first.
QString binPath(const QString& name)
{
    return qEnvironmentVariable("ZQ_TEST_BIN_DIR") + QLatin1Char('/') + name;
}

// Closes whatever the dialog shows once the installer has had its chance, and answers
// notices, keeping their texts.
class DialogDriver : public QObject {
public:
    QStringList notices;
    // While this is unset the driver accepts notices but does not close the update dialog.
    std::function<bool()> done;

    DialogDriver()
    {
        timer.setInterval(20);
        // Runs only while some event loop is turning, so the driver must exist before the call
        // that opens the dialogs.
        connect(&timer, &QTimer::timeout, this, [this] {
            const auto widgets = QApplication::topLevelWidgets();
            for (QWidget* w : widgets) {
                if (auto* notice = qobject_cast<TwoBtnDlg*>(w); notice && notice->isVisible()) {
                    auto* label = notice->findChild<QLabel*>(QStringLiteral("messageQLabel"));
                    // A notice without the label is recorded as an empty string, so it still
                    // counts in the list.
                    notices << (label ? label->text() : QString());
                    notice->accept();
                    // Ends the tick here because the widget list was taken before accept() and may
                    // be out of date; the next tick, 20 ms later, fetches a new one.
                    return;
                }
            }
            // The first test keeps an empty std::function from being called, which would throw.
            if (!done || !done())
                return;
            for (QWidget* w : widgets) {
                if (auto* dialog = qobject_cast<CheckUpdate*>(w); dialog && dialog->isVisible()) {
                    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                        // The button is found by its formName property. If it is disabled, later
                        // ticks try again.
                        if (b->property("formName").toString() == QLatin1String("pBtnClose") &&
                            b->isEnabled())
                            b->click();
                    }
                }
            }
        });
        timer.start();
    }

private:
    QTimer timer;
};

} // namespace

class TestUpdateJourney : public QObject {
    Q_OBJECT

private:
    PlatformProcess sim;
    QString base;

    void pointClientAtSimulator()
    {
        // A new object drops the version and content that an earlier test received.
        delete baseValues;
        baseValues = new BaseValues;
        baseValues->versionNo = QStringLiteral("1.0.0");
        // Paths are appended directly, so base has to end with a slash.
        baseValues->cloudUrl = base + QStringLiteral("capital-cloud-api/");
        baseValues->updateUrl =
            base + QStringLiteral("DEViziVodedor/update/DEViziVodedor_Windows_UpdateInstaller.zip");
        // A record file left from an earlier run would make done true before the installer has
        // started.
        QVERIFY(QDir(CheckUpdate::updateFolder()).removeRecursively());
    }

    static StartupWaits waits()
    {
        StartupWaits w;
        w.answerWaitMs = 10000;
        return w;
    }

private slots:
    void initTestCase()
    {
        // The trusted key is compiled in, so with another key the demo package could not pass.
        // Skipping here skips the tests of the whole class.
        if (QStringLiteral(ZQ_UPDATE_PUBLIC_KEY) != PackageMaker::publicKeyHex(PackageMaker::demoSecretKey()))
            QSKIP("this build trusts another update key than the demo key");
        const QString package = binPath(QStringLiteral("DEViziVodedor_Windows_UpdateInstaller.zip"));
        QVERIFY2(sim.start({QStringLiteral("--update-package"), package}), qPrintable(sim.error()));
        base = sim.baseUrl();
        // The escaped content is UTF-8 for 演示, which demoPackageIsInstalled expects to find in
        // updateContent.
        const PlatformProcess::Reply offered =
            sim.postForm(QStringLiteral("_control/offerVersion?version=9.9.9&content=%E6%BC%94%E7%A4%BA"));
        QVERIFY2(offered.success(), offered.body.constData());
    }

    void cleanupTestCase() { sim.stop(); }

    void demoPackageIsInstalled()
    {
        pointClientAtSimulator();
        const QString record = CheckUpdate::updateFolder() + QStringLiteral("/installer-arguments.txt");
        DialogDriver driver;
        // Holds the dialog open until the installer has created its record.
        driver.done = [record] { return QFileInfo::exists(record); };

        offerUpdateAtStartup(waits());

        QCOMPARE(baseValues->newVersion, QStringLiteral("V9.9.9"));
        QCOMPARE(baseValues->updateContent, QStringLiteral("V9.9.9\n演示\n"));
        QVERIFY(driver.notices.isEmpty());
        // Retries because the file can exist, and so end the dialog, before its content is
        // complete. The expected argument includes a leading space.
        QTRY_COMPARE(PackageMaker::readFile(record), QByteArray("1\n[ -upd=true]\n"));
    }

    void changedPackageIsRefused()
    {
        QList<PackageEntry> entries =
            PackageMaker::signedInstaller(PackageMaker::recordingInstaller(), PackageMaker::demoSecretKey());
        // Appended after signing, so the signature entry still belongs to the former bytes.
        entries[0].data.append("\nrm -rf \"$HOME\"\n");
        const PlatformProcess::Reply stored =
            sim.raw("POST", QStringLiteral("_control/updatePackage"), PackageMaker::zip(entries),
                    QStringLiteral("application/zip"));
        QVERIFY2(stored.success(), stored.body.constData());

        pointClientAtSimulator();
        // done stays unset, so the update dialog has to end without the driver clicking its close
        // button.
        DialogDriver driver;
        offerUpdateAtStartup(waits());

        // Comparing the whole list also proves that exactly one notice was shown.
        QCOMPARE(driver.notices, QStringList{QStringLiteral("更新文件下载失败！\n请联系澄屿客服") +
                                             QStringLiteral(ZQ_SERVICE_PHONE)});
        QVERIFY(!QFileInfo::exists(CheckUpdate::updateFolder() + QStringLiteral("/installer-arguments.txt")));
        // A missing file has no permissions either, so this holds whether the refused installer
        // was deleted or just left without its run bit.
        QVERIFY(!(QFile::permissions(CheckUpdate::installerPath()) & QFileDevice::ExeOwner));
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestUpdateJourney>(argc, argv);
}
#include "tst_updatejourney.moc"
