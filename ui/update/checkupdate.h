#pragma once

#include "borderdialog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QFile;

namespace Ui {
class CheckUpdate;
}

// "检查更新": shown at start-up when the platform offers a newer version. Downloads the
// update package at once into "ZQMeeting Files" in the application data folder, unpacks
// it, checks the installer's signature and starts the installer as a separate program.
// Any failure tells the user and closes the dialog, so start-up always goes on.
class CheckUpdate : public BorderDialog {
    Q_OBJECT

public:
    CheckUpdate(QString newVersion, QString updateContent, QWidget* parent = nullptr);
    ~CheckUpdate() override;

    // The folder the package is downloaded and unpacked into, and the two files in it.
    static QString updateFolder();
    static QString packagePath();
    static QString installerPath();

    // Starts the installer without waiting for it; returns whether it started.
    using InstallerStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
    // For the dialogs created afterwards: an empty starter means QProcess::startDetached, an
    // empty key the build setting, 0 ms the default time a stalled transfer is given.
    static void setInstallerStarter(InstallerStarter starter);
    static void setPublicKeyHex(const QString& hex);
    static void setStallTimeoutMs(int ms);

    // The text of the failure notice.
    static QString failureMessage();

public slots:
    void onMinBtnClicked();
    void onCloseBtnClicked();
    void onCheckVersionBtnClicked();
    void downloadReadyRead();
    void downloadFinished();
    void downloadError(QNetworkReply::NetworkError code);
    void downloadProgress(qint64 received, qint64 total);

    // Escape does nothing while the download runs (the close button is disabled then).
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startDownload();
    void installUpdate();
    void failAndClose();
    // Ends the transfer as a failed download, with this reason in the log.
    void stopWriting(const QString& why);
    void releaseDownload();
    bool isDownloading() const { return m_reply != nullptr; }
    // Stops the transfer and removes the package written so far.
    void cancelDownload();
    void removePartialPackage();

    std::unique_ptr<Ui::CheckUpdate> ui;
    QString m_newVersion;
    QString m_updateContent;
    QNetworkAccessManager m_manager;
    QUrl m_url;
    QString m_packagePath;
    QFile* m_file = nullptr;
    QNetworkReply* m_reply = nullptr;
    QString m_installerName;
    bool m_writeFailed = false;
    bool m_leaving = false;
};
