// The whole update road against zqmeeting-platform: the simulator offers a version and
// serves the signed demo package; start-up asks, the dialog downloads, verifies and starts
// the demo installer, which records how it was started. A package the simulator is given
// afterwards that was changed after signing is refused.
#include "basevalues.h"
#include "buildsettings.h"
#include "checkupdate.h"
#include "packagemaker.h"
#include "startup.h"
#include "startupchecks.h"
#include "twobtndlg.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

QString binPath(const QString& name)
{
    return qEnvironmentVariable("ZQ_TEST_BIN_DIR") + QLatin1Char('/') + name;
}

// Closes whatever the dialog shows once the installer has had its chance, and answers
// notices, keeping their texts.
class DialogDriver : public QObject
{
public:
    QStringList notices;
    std::function<bool()> done;

    DialogDriver()
    {
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [this] {
            const auto widgets = QApplication::topLevelWidgets();
            for (QWidget* w : widgets) {
                if (auto* notice = qobject_cast<TwoBtnDlg*>(w); notice && notice->isVisible()) {
                    auto* label = notice->findChild<QLabel*>(QStringLiteral("messageQLabel"));
                    notices << (label ? label->text() : QString());
                    notice->accept();
                    return;
                }
            }
            if (!done || !done())
                return;
            for (QWidget* w : widgets) {
                if (auto* dialog = qobject_cast<CheckUpdate*>(w); dialog && dialog->isVisible()) {
                    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                        if (b->property("formName").toString() == QLatin1String("pBtnClose") && b->isEnabled())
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

class TestUpdateJourney : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir data;
    QProcess sim;
    QString base;

    QJsonObject post(const QString& pathAndQuery, const QByteArray& body = QByteArray(),
                     const QByteArray& type = "application/x-www-form-urlencoded")
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(base + pathAndQuery));
        request.setHeader(QNetworkRequest::ContentTypeHeader, type);
        QNetworkReply* reply = manager.post(request, body);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    void pointClientAtSimulator()
    {
        delete baseValues;
        baseValues = new BaseValues;
        baseValues->versionNo = QStringLiteral("1.0.0");
        baseValues->cloudUrl = base + QStringLiteral("capital-cloud-api/");
        baseValues->updateUrl = base + QStringLiteral("DEViziVodedor/update/DEViziVodedor_Windows_UpdateInstaller.zip");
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
        if (QStringLiteral(ZQ_UPDATE_PUBLIC_KEY) != PackageMaker::publicKeyHex(PackageMaker::demoSecretKey()))
            QSKIP("this build trusts another update key than the demo key");
        QVERIFY(data.isValid());
        sim.setProcessChannelMode(QProcess::MergedChannels);
        sim.start(binPath(QStringLiteral("zqmeeting-platform")),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data.path(),
                   QStringLiteral("--update-package"), binPath(QStringLiteral("DEViziVodedor_Windows_UpdateInstaller.zip"))});
        QVERIFY(sim.waitForStarted());
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QString output;
        QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(sim.readAll()), listening.match(output).hasMatch()), 10000);
        base = QStringLiteral("http://127.0.0.1:%1/").arg(listening.match(output).captured(1));
        const QJsonObject offered = post(QStringLiteral("_control/offerVersion?version=9.9.9&content=%E6%BC%94%E7%A4%BA"));
        QVERIFY2(offered.value(QStringLiteral("success")).toBool(), QJsonDocument(offered).toJson().constData());
    }

    void cleanupTestCase()
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(5000))
                sim.kill();
        }
    }

    void demoPackageIsInstalled()
    {
        pointClientAtSimulator();
        const QString record = CheckUpdate::updateFolder() + QStringLiteral("/installer-arguments.txt");
        DialogDriver driver;
        driver.done = [record] { return QFileInfo::exists(record); };

        offerUpdateAtStartup(waits());

        QCOMPARE(baseValues->newVersion, QStringLiteral("V9.9.9"));
        QCOMPARE(baseValues->updateContent, QStringLiteral("V9.9.9\n演示\n"));
        QVERIFY(driver.notices.isEmpty());
        QTRY_COMPARE(PackageMaker::readFile(record), QByteArray("1\n[ -upd=true]\n"));
    }

    void changedPackageIsRefused()
    {
        QList<PackageEntry> entries =
            PackageMaker::signedInstaller(PackageMaker::recordingInstaller(), PackageMaker::demoSecretKey());
        entries[0].data.append("\nrm -rf \"$HOME\"\n");
        const QJsonObject stored = post(QStringLiteral("_control/updatePackage"), PackageMaker::zip(entries),
                                        "application/zip");
        QVERIFY2(stored.value(QStringLiteral("success")).toBool(), QJsonDocument(stored).toJson().constData());

        pointClientAtSimulator();
        DialogDriver driver;
        offerUpdateAtStartup(waits());

        QCOMPARE(driver.notices, QStringList{QStringLiteral("更新文件下载失败！\n请联系澄屿客服") + QStringLiteral(ZQ_SERVICE_PHONE)});
        QVERIFY(!QFileInfo::exists(CheckUpdate::updateFolder() + QStringLiteral("/installer-arguments.txt")));
        QVERIFY(!(QFile::permissions(CheckUpdate::installerPath()) & QFileDevice::ExeOwner));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    baseValues = new BaseValues;
    TestUpdateJourney test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_updatejourney.moc"
