#include "checkupdate.h"

#include "ui_checkupdate.h"

#include "basevalues.h"
#include "buildsettings.h"
#include "installerverifier.h"
#include "outsidetext.h"
#include "sessiondialogs.h"
#include "twobtndlg.h"
#include "updatepackage.h"
#include "windowdragger.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMetaEnum>
#include <QNetworkRequest>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>

#include <limits>

namespace {

const char* const packageName = "DEViziVodedor_Windows_UpdateInstaller.zip";
const char* const installerName = "DEViziVodedor_Windows_UpdateInstaller.exe";

// No real package comes near this; a server that keeps sending is cut off here.
constexpr qint64 maxPackageBytes = qint64(1024) * 1024 * 1024;
constexpr int defaultStallTimeoutMs = 30000;
// What the transfer may hold in memory before it waits for the file to take it: the
// package goes to disk as it arrives, whatever its size.
constexpr qint64 downloadBufferBytes = 256 * 1024;

CheckUpdate::InstallerStarter g_starter;
QString g_publicKeyHex;
int g_stallTimeoutMs = 0;

// The style sheet selects a look by object name; the form's own name stays readable.
void setRole(QWidget* widget, const char* role)
{
    widget->setProperty("formName", widget->objectName());
    widget->setObjectName(QString::fromLatin1(role));
}

QString errorName(QNetworkReply::NetworkError code)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code));
}

} // namespace

CheckUpdate::CheckUpdate(QString newVersion, QString updateContent, QWidget* parent)
    : BorderDialog(parent), ui(std::make_unique<Ui::CheckUpdate>()), m_newVersion(std::move(newVersion)),
      m_updateContent(std::move(updateContent))
{
    ui->setupUi(this);
    setFixedSize(570, 420);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("检查更新"));
    new WindowDragger(this);

    setRole(ui->backgroundWidget, "backgroundWidget");
    setRole(ui->lblImage, "logoQLabel");
    setRole(ui->horizontalLine, "hSplitLine");
    setRole(ui->tEdtUpdateContent, "updateQTextEdit");
    const struct {
        QPushButton* button;
        const char* icon;
        const char* tip;
    } titleButtons[] = {{ui->pBtnMin, ":/image/images/minimize.png", "最小化"},
                        {ui->pBtnClose, ":/image/images/close.png", "关闭"}};
    for (const auto& b : titleButtons) {
        setRole(b.button, "titlePushButton");
        b.button->setIcon(QIcon(QString::fromLatin1(b.icon)));
        b.button->setIconSize(QSize(12, 12));
        b.button->setToolTip(QString::fromUtf8(b.tip));
        b.button->setCursor(Qt::PointingHandCursor);
    }

    connect(ui->pBtnMin, &QPushButton::clicked, this, &CheckUpdate::onMinBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &CheckUpdate::onCloseBtnClicked);
    connect(ui->BtnCheckVersion, &QPushButton::clicked, this, &CheckUpdate::onCheckVersionBtnClicked);
    ui->tEdtUpdateContent->installEventFilter(this);

    // Usable during the download too: it cancels it, so a slow or stuck transfer never
    // holds up the start.
    ui->pBtnClose->setEnabled(true);
    OutsideText::show(ui->lblInfo, QStringLiteral("检查到新版本：澄屿云会议") + m_newVersion);
    ui->BtnCheckVersion->hide();
    ui->horizontalLine->hide();

    auto* bar = new QScrollBar(Qt::Vertical, ui->tEdtUpdateContent);
    bar->setObjectName(QStringLiteral("shareInfoQScrollBar"));
    ui->tEdtUpdateContent->setVerticalScrollBar(bar);
    ui->tEdtUpdateContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->tEdtUpdateContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->tEdtUpdateContent->setReadOnly(true);
    ui->tEdtUpdateContent->setPlainText(m_updateContent);
    ui->tEdtUpdateContent->setFixedHeight(100);
    ui->tEdtUpdateContent->show();

    ui->lblUpdateInfo->setText(QStringLiteral("软件更新中，请稍等......"));
    ui->_progressBar->setRange(0, 100);
    ui->_progressBar->setValue(0);
    ui->_progressBar->show();

    startDownload();
}

CheckUpdate::~CheckUpdate()
{
    releaseDownload();
}

namespace {
// 0700: the owner's alone.
const QFileDevice::Permissions privateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser | QFileDevice::ExeUser;
} // namespace

QString CheckUpdate::updateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/ZQMeeting Files");
}

QString CheckUpdate::packagePath()
{
    return updateFolder() + QLatin1Char('/') + QLatin1String(packageName);
}

QString CheckUpdate::installerPath()
{
    return updateFolder() + QLatin1Char('/') + QLatin1String(installerName);
}

void CheckUpdate::setInstallerStarter(InstallerStarter starter)
{
    g_starter = std::move(starter);
}

void CheckUpdate::setPublicKeyHex(const QString& hex)
{
    g_publicKeyHex = hex;
}

void CheckUpdate::setStallTimeoutMs(int ms)
{
    g_stallTimeoutMs = ms;
}

QString CheckUpdate::failureMessage()
{
    return QStringLiteral("更新文件下载失败！\n请联系澄屿客服") + QString::fromUtf8(ZQ_SERVICE_PHONE);
}

void CheckUpdate::startDownload()
{
    m_installerName = QString::fromLatin1(installerName);
    m_url = QUrl(baseValues->updateUrl);
    const QString folder = updateFolder();
    QDir().mkpath(folder);
    // The installer is run from here: nobody else may put anything in or read it.
    if (!QFileInfo(folder).isSymLink())
        QFile::setPermissions(folder, privateFolder);
    m_packagePath = packagePath();
    for (const QString& old :
         {installerPath(), InstallerVerifier::signaturePath(installerPath()), m_packagePath}) {
        const QFileInfo info(old);
        if ((info.exists() || info.isSymLink()) && !QFile::remove(old))
            qDebug().noquote() << QStringLiteral("旧更新文件无法删除:") + old;
    }

    if (m_url.isEmpty() || m_packagePath.isEmpty() || m_file)
        return;

    m_file = new QFile(m_packagePath);
    if (m_file->open(QIODevice::ReadWrite | QIODevice::Truncate))
        m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                               QFileDevice::WriteUser);
    if (!m_file->isOpen()) {
        qDebug().noquote() << QStringLiteral("更新文件无法创建:") + m_packagePath + QStringLiteral(" ") +
                                  m_file->errorString();
        delete m_file;
        m_file = nullptr;
        // Without a package file there is nothing to wait for: tell the user once the
        // dialog is up, and let start-up go on.
        QMetaObject::invokeMethod(this, &CheckUpdate::failAndClose, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(m_url);
    request.setTransferTimeout(g_stallTimeoutMs > 0 ? g_stallTimeoutMs : defaultStallTimeoutMs);
    m_writeFailed = false;
    m_reply = m_manager.get(request);
    m_reply->setReadBufferSize(downloadBufferBytes);
    ui->_progressBar->show();
    // The announced length is known with the header, before the first byte of the body.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const qint64 announced =
            m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() : 0;
        downloadProgress(0, announced > 0 ? announced : -1);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &CheckUpdate::downloadReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &CheckUpdate::downloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &CheckUpdate::downloadFinished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &CheckUpdate::downloadError);
}

void CheckUpdate::downloadReadyRead()
{
    if (!m_reply || !m_file || m_writeFailed)
        return;
    while (m_reply->bytesAvailable() > 0) {
        const QByteArray data = m_reply->read(downloadBufferBytes);
        if (m_file->size() + data.size() > maxPackageBytes) {
            stopWriting(QStringLiteral("更新文件超过大小上限"));
            return;
        }
        if (m_file->write(data) != data.size()) {
            stopWriting(QStringLiteral("更新文件写入失败:") + m_file->errorString());
            return;
        }
    }
}

void CheckUpdate::stopWriting(const QString& why)
{
    qDebug().noquote() << why;
    m_writeFailed = true;
    // Not from inside the reply's own signal.
    QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void CheckUpdate::downloadProgress(qint64 received, qint64 total)
{
    // A package announced over the limit is refused before it is read.
    if (total > maxPackageBytes && !m_writeFailed && m_reply) {
        stopWriting(QStringLiteral("更新文件超过大小上限: %1").arg(total));
        return;
    }
    if (total <= 0) {
        // No length announced: keep the bar moving.
        ui->_progressBar->setRange(0, 0);
        return;
    }
    // The bar counts in int; large packages are shown in kilobytes.
    const qint64 unit = total > std::numeric_limits<int>::max() ? 1024 : 1;
    ui->_progressBar->setRange(0, int(total / unit));
    ui->_progressBar->setValue(int(qMin(received, total) / unit));
}

void CheckUpdate::downloadError(QNetworkReply::NetworkError code)
{
    // downloadFinished() decides; this only leaves a trace.
    qDebug().noquote() << QStringLiteral("更新文件下载出错:") + errorName(code);
}

void CheckUpdate::downloadFinished()
{
    if (!m_reply)
        return;
    if (m_file) {
        m_file->flush();
        m_file->close();
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    const bool failed = error != QNetworkReply::NoError || m_writeFailed;
    releaseDownload();
    if (failed) {
        qDebug().noquote() << QStringLiteral("更新文件下载失败:") + errorName(error) +
                                  (m_writeFailed ? QStringLiteral(" (写入失败)") : QString());
        // A cut-off package (up to the size limit) is of no use to anyone.
        removePartialPackage();
        failAndClose();
        return;
    }
    if (ui->_progressBar->maximum() == 0) {
        ui->_progressBar->setRange(0, 100);
        ui->_progressBar->setValue(100);
    }
    ui->pBtnClose->setEnabled(true);
    installUpdate();
}

void CheckUpdate::installUpdate()
{
    const QString folder = updateFolder();
    UpdatePackage package(m_packagePath);
    const UpdatePackage::Result unpacked = package.unpackInto(folder);
    if (unpacked != UpdatePackage::Result::Unpacked) {
        qDebug().noquote() << QStringLiteral("更新包无法解压:") + package.reason();
        failAndClose();
        return;
    }

    const QString installer = folder + QLatin1Char('/') + m_installerName;
    const QString key = g_publicKeyHex.isEmpty() ? QString::fromLatin1(ZQ_UPDATE_PUBLIC_KEY) : g_publicKeyHex;
    const InstallerVerifier::Result verified = InstallerVerifier::verify(installer, key);
    if (verified != InstallerVerifier::Result::Valid) {
        qDebug().noquote() << QStringLiteral("安装程序校验失败:") +
                                  QString::fromLatin1(InstallerVerifier::describe(verified));
        failAndClose();
        return;
    }

    // Only a verified installer may be run.
    QFile::setPermissions(installer, privateFolder);
    const QString program = QDir::toNativeSeparators(installer);
    const QStringList arguments{QStringLiteral(" -upd=true")};
    const bool started =
        g_starter ? g_starter(program, arguments) : QProcess::startDetached(program, arguments);
    if (!started) {
        qDebug().noquote() << QStringLiteral("安装程序无法启动:") + program;
        failAndClose();
        return;
    }
    qDebug().noquote() << QStringLiteral("安装程序已启动:") + program;
}

void CheckUpdate::failAndClose()
{
    TwoBtnDlg notice(QStringLiteral("确定"), this);
    closeNoticeWithSession(notice);
    notice.setShowMsg(failureMessage());
    notice.exec();
    releaseDownload();
    m_leaving = true;
    close();
}

void CheckUpdate::releaseDownload()
{
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void CheckUpdate::onMinBtnClicked()
{
    showMinimized();
}

void CheckUpdate::onCloseBtnClicked()
{
    if (isDownloading())
        cancelDownload();
    releaseDownload();
    m_leaving = true;
    close();
}

void CheckUpdate::cancelDownload()
{
    // The start goes on with the installed version, as after a failed download, and no
    // half-written package is left for a later start to trip over.
    qDebug().noquote() << QStringLiteral("更新文件下载已取消");
    releaseDownload();
    removePartialPackage();
}

void CheckUpdate::removePartialPackage()
{
    if (!m_packagePath.isEmpty() && QFileInfo::exists(m_packagePath) && !QFile::remove(m_packagePath))
        qDebug().noquote() << QStringLiteral("未完成的更新文件无法删除:") + m_packagePath;
}

void CheckUpdate::onCheckVersionBtnClicked()
{
    onCloseBtnClicked();
}

void CheckUpdate::reject()
{
    // A stray Escape must not throw the download away; the close button cancels it.
    if (isDownloading() && !m_leaving)
        return;
    releaseDownload();
    BorderDialog::reject();
}

void CheckUpdate::closeEvent(QCloseEvent* event)
{
    // The window system's close stands for the close button: during the download it cancels.
    if (isDownloading())
        cancelDownload();
    m_leaving = true;
    BorderDialog::closeEvent(event);
}

bool CheckUpdate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->tEdtUpdateContent) {
        if (event->type() == QEvent::Enter) {
            ui->tEdtUpdateContent->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            return true;
        }
        if (event->type() == QEvent::Leave) {
            ui->tEdtUpdateContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return true;
        }
    }
    return BorderDialog::eventFilter(watched, event);
}
