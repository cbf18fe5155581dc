#include "basefunctions.h"

#include "buildsettings.h"
#include "privatefiles.h"
#include "secretstore.h"
#include "zqresources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>
#include <QUrl>
#include <QUuid>
#include <memory>

BaseValues* baseValues = nullptr;

namespace {

// Marks the stored password form protected with the per-user key, so that it can be told
// from the older plain form.
const QString kProtectedPasswordMarker = QStringLiteral("zqp1:");

// The text that follows "KEY=" in the [GROUP] section of an INI file, trimmed. Used when
// QSettings has turned an unquoted value with commas into a list: the list loses the
// spacing around the commas, the file still has it.
QString rawIniValue(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        if (section.compare(group, Qt::CaseInsensitive) != 0)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        if (line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

// Reads "/GROUP/KEY" as trimmed text, whatever type QSettings made of it.
QString readText(QSettings& settings, const QString& fullKey)
{
    const QVariant value = settings.value(fullKey);
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.type() == QVariant::StringList) {
        const QStringList parts = fullKey.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString raw;
        if (parts.size() == 2)
            raw = rawIniValue(settings.fileName(), parts.at(0), parts.at(1));
        if (raw.isEmpty())
            raw = value.toStringList().join(QStringLiteral(", "));
        return raw.trimmed();
    }
    return value.toString().trimmed();
}

QString readText(QSettings& settings, const QString& fullKey, const QString& fallback)
{
    const QString text = readText(settings, fullKey);
    return text.isEmpty() ? fallback : text;
}

int readInt(QSettings& settings, const QString& fullKey)
{
    return readText(settings, fullKey).toInt();
}

// Opens User.dat. For writing, the file is made 0600 (and its folder 0700) before QSettings
// touches it: QSettings keeps an existing file's mode but creates new files world-readable.
// Anything but a regular file of a sane size (a link, a FIFO, a device, a planted 600 MB
// history) is a damaged User.dat: set aside, so the client starts afresh and never reads
// through it, blocks on it or writes into its target.
constexpr qint64 kMaxUserDataBytes = 4 * 1024 * 1024;
constexpr int kMaxHistoryChars = 64 * 1024;

class UserSettings {
public:
    explicit UserSettings(bool forWriting)
    {
        QString path = userDataFilePath();
        if (!setAsideUnlessPrivateFile(path, kMaxUserDataBytes)) {
            qDebug().noquote() << "User.dat is no regular file and cannot be moved aside; not used";
            // Made only here: a folder in the temporary directory for every open of User.dat
            // would cost a mkdir and a removal at each start for a case that hardly happens.
            m_stand_in = std::make_unique<QTemporaryDir>();
            path = m_stand_in->path() + QStringLiteral("/User.dat");
        }
        if (forWriting) {
            ensurePrivateDir(QFileInfo(path).absolutePath());
            ensurePrivateFile(path);
        }
        m_path = path;
        m_settings.reset(new QSettings(path, QSettings::IniFormat));
        m_settings->setIniCodec("UTF-8");
        m_writing = forWriting;
    }
    ~UserSettings()
    {
        m_settings->sync();
        m_settings.reset();
        if (m_writing)
            ensurePrivateFile(m_path);
    }
    QSettings& operator*() { return *m_settings; }
    QSettings* operator->() { return m_settings.get(); }

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_writing = false;
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_stand_in;
};

// A first run's User.dat holds only the serial number. It is written whole with one flush to
// disk; QSettings would add a lock file with a flush of its own. Only where there is no file
// yet, or an empty regular one: anything else (content to merge, a link, a device) goes the
// QSettings way with its checks.
bool writeFirstUserData(const QByteArray& content)
{
    const QString path = userDataFilePath();
    const QFileInfo existing(path);
    if (existing.isSymLink() || (existing.exists() && (!existing.isFile() || existing.size() > 0)))
        return false;
    ensurePrivateDir(appDataFolder());
    ensurePrivateFile(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    const bool written = file.commit();
    ensurePrivateFile(path);
    return written;
}

bool isTrueText(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

const char* const kAccountKeys[] = {"/LOGININFO/REMERBERPASS", "/LOGININFO/TYPE", "/LOGININFO/COMPANYCODE",
                                    "/LOGININFO/USERNAME", "/LOGININFO/PASSWORD"};
const char* const kPhoneKeys[] = {"/LOGININFO2/TYPE", "/LOGININFO2/COMPANYCODE", "/LOGININFO2/USERNAME",
                                  "/LOGININFO2/TELEPHONE"};
const char* const kWxKeys[] = {"/LOGININFO3/OPENID", "/LOGININFO3/UID", "/LOGININFO3/UNIONID"};

template <size_t N> void removeKeys(QSettings& settings, const char* const (&keys)[N])
{
    for (const char* key : keys)
        settings.remove(QLatin1String(key));
}

void writeAccountGroup(QSettings& settings)
{
    settings.setValue(QStringLiteral("/LOGININFO/REMERBERPASS"), baseValues->rememberPassword);
    settings.setValue(QStringLiteral("/LOGININFO/TYPE"), baseValues->loginType);
    settings.setValue(QStringLiteral("/LOGININFO/COMPANYCODE"), baseValues->loginCompanyCode);
    settings.setValue(QStringLiteral("/LOGININFO/USERNAME"), baseValues->loginUserName);
    settings.setValue(QStringLiteral("/LOGININFO/PASSWORD"), baseValues->loginPassword);
}

} // namespace

static QString& configFileOverride()
{
    static QString path;
    return path;
}

QString findConfigFile(const QString& programDir, const QString& installedFile)
{
    const QString beside = programDir + QStringLiteral("/config.ini");
    if (QFileInfo(beside).isFile() || installedFile.isEmpty() || !QFileInfo(installedFile).isFile())
        return beside;
    return installedFile;
}

QString configFilePath()
{
    if (!configFileOverride().isEmpty())
        return configFileOverride();
    return findConfigFile(QCoreApplication::applicationDirPath(), QStringLiteral(ZQ_INSTALLED_CONFIG_FILE));
}

void setConfigFilePath(const QString& path)
{
    configFileOverride() = path;
}

QString appDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString userDataFilePath()
{
    return appDataFolder() + QStringLiteral("/User.dat");
}

void loadBaseValues()
{
    {
        QSettings config(configFilePath(), QSettings::IniFormat);
        config.setIniCodec("UTF-8");
        baseValues->versionName =
            readText(config, QStringLiteral("/VERSION/NAME"), QStringLiteral("澄屿云会议"));
        baseValues->versionNo = readText(config, QStringLiteral("/VERSION/NO"), QStringLiteral("1.0.0"));
        baseValues->clientId =
            readText(config, QStringLiteral("/CONFIG/CLIENT_ID"), QStringLiteral(ZQ_DEFAULT_CLIENT_ID));
        baseValues->clientSecret = readText(config, QStringLiteral("/CONFIG/CLIENT_SECRET"),
                                            QStringLiteral(ZQ_DEFAULT_CLIENT_SECRET));
        baseValues->serviceUrl =
            readText(config, QStringLiteral("/CONFIG/SERVICE_URL"), QStringLiteral(ZQ_DEFAULT_SERVICE_URL));
        baseValues->serviceVmUrl =
            readText(config, QStringLiteral("/CONFIG/SERVICE_VM_URL"), QStringLiteral("video-meeting/"));
        baseValues->cloudUrl =
            readText(config, QStringLiteral("/CONFIG/CLOUD_URL"), QStringLiteral(ZQ_DEFAULT_CLOUD_URL));
        baseValues->idmUrl =
            readText(config, QStringLiteral("/CONFIG/IDM_URL"), QStringLiteral(ZQ_DEFAULT_IDM_URL));
        baseValues->guideUrl =
            readText(config, QStringLiteral("/CONFIG/GUIDE_URL"), QStringLiteral(ZQ_DEFAULT_GUIDE_URL));
        baseValues->updateUrl =
            readText(config, QStringLiteral("/CONFIG/UPDATE_URL"), QStringLiteral(ZQ_DEFAULT_UPDATE_URL));
        baseValues->updateExplain = readText(config, QStringLiteral("/CONFIG/UPDATE_EXPLAIN"),
                                             QStringLiteral(ZQ_DEFAULT_UPDATE_EXPLAIN));
    }
    loadSerialNumber();
}

namespace {
// A serial number made by this run that User.dat does not hold yet.
bool g_serialUnsaved = false;
} // namespace

void initBaseValues()
{
    loadBaseValues();
    saveNewSerialNumber();
}

void loadSerialNumber()
{
    g_serialUnsaved = false;
    {
        UserSettings settings(false);
        baseValues->serialNo = readText(*settings, QStringLiteral("/SOFTINFO/SERIALNO"));
    }
    if (!baseValues->serialNo.isEmpty())
        return;
    baseValues->serialNo = makeSerialNumber();
    g_serialUnsaved = true;
}

void saveNewSerialNumber()
{
    if (!g_serialUnsaved)
        return;
    g_serialUnsaved = false;
    if (writeFirstUserData(QStringLiteral("[SOFTINFO]\nSERIALNO=%1\n").arg(baseValues->serialNo).toUtf8()))
        return;
    UserSettings settings(true);
    settings->setValue(QStringLiteral("/SOFTINFO/SERIALNO"), baseValues->serialNo);
}

void ensureSerialNumber()
{
    loadSerialNumber();
    saveNewSerialNumber();
}

QString makeSerialNumber()
{
    QString serial = QUuid::createUuid().toString();
    serial.remove(QLatin1Char('{')).remove(QLatin1Char('-')).remove(QLatin1Char('}'));
    qDebug().noquote() << "uuid: " + serial;
    return serial;
}

void loadLoginInfo()
{
    UserSettings settings(false);
    QSettings& s = *settings;
    baseValues->rememberPassword =
        readText(s, QStringLiteral("/LOGININFO/REMERBERPASS"), QStringLiteral("False"));
    if (!isTrueText(baseValues->rememberPassword)) {
        baseValues->loginType = 0;
        baseValues->loginCompanyCode.clear();
        baseValues->loginUserName.clear();
        baseValues->loginPassword.clear();
    } else {
        baseValues->loginType = readInt(s, QStringLiteral("/LOGININFO/TYPE"));
        baseValues->loginCompanyCode = readText(s, QStringLiteral("/LOGININFO/COMPANYCODE"));
        baseValues->loginUserName = readText(s, QStringLiteral("/LOGININFO/USERNAME"));
        baseValues->loginPassword = readText(s, QStringLiteral("/LOGININFO/PASSWORD"));
    }
    baseValues->autoLogin = readText(s, QStringLiteral("/LOGININFO/AUTOLOGIN"));

    auto clearPhone = [] {
        baseValues->phoneLoginType = 0;
        baseValues->phoneCompanyCode.clear();
        baseValues->phoneUserName.clear();
        baseValues->phoneTelephone.clear();
    };
    auto clearWx = [] {
        baseValues->wxOpenId.clear();
        baseValues->wxUid.clear();
        baseValues->wxUnionId.clear();
    };
    const QString& mode = baseValues->autoLogin;
    if (mode.isEmpty()) {
        clearPhone();
        clearWx();
    } else if (mode == QLatin1String("1")) {
        baseValues->loginType = readInt(s, QStringLiteral("/LOGININFO/TYPE"));
        clearPhone();
        clearWx();
    } else if (mode == QLatin1String("2")) {
        baseValues->phoneLoginType = readInt(s, QStringLiteral("/LOGININFO2/TYPE"));
        baseValues->phoneCompanyCode = readText(s, QStringLiteral("/LOGININFO2/COMPANYCODE"));
        baseValues->phoneUserName = readText(s, QStringLiteral("/LOGININFO2/USERNAME"));
        baseValues->phoneTelephone = readText(s, QStringLiteral("/LOGININFO2/TELEPHONE"));
        clearWx();
    } else if (mode == QLatin1String("3")) {
        clearPhone();
        baseValues->wxOpenId = readText(s, QStringLiteral("/LOGININFO3/OPENID"));
        baseValues->wxUid = readText(s, QStringLiteral("/LOGININFO3/UID"));
        baseValues->wxUnionId = readText(s, QStringLiteral("/LOGININFO3/UNIONID"));
    }
}

void saveAccountLoginInfo(bool autoLogin)
{
    UserSettings settings(true);
    QSettings& s = *settings;
    if (autoLogin) {
        s.setValue(QStringLiteral("/LOGININFO/AUTOLOGIN"), QStringLiteral("1"));
        writeAccountGroup(s);
        return;
    }
    s.remove(QStringLiteral("/LOGININFO/AUTOLOGIN"));
    // No automatic sign-in is remembered any more, so the record must not ask for one either:
    // after a sign-out with a remembered password the start screen would otherwise open the
    // account screen by itself.
    baseValues->autoLogin.clear();
    if (isTrueText(baseValues->rememberPassword)) {
        writeAccountGroup(s);
    } else {
        removeKeys(s, kAccountKeys);
        baseValues->loginType = 0;
        baseValues->loginCompanyCode.clear();
        baseValues->loginUserName.clear();
        baseValues->loginPassword.clear();
    }
}

void savePhoneLoginInfo(bool autoLogin)
{
    UserSettings settings(true);
    QSettings& s = *settings;
    if (autoLogin) {
        s.setValue(QStringLiteral("/LOGININFO/AUTOLOGIN"), QStringLiteral("2"));
        s.setValue(QStringLiteral("/LOGININFO2/TYPE"), baseValues->phoneLoginType);
        s.setValue(QStringLiteral("/LOGININFO2/COMPANYCODE"), baseValues->phoneCompanyCode);
        s.setValue(QStringLiteral("/LOGININFO2/USERNAME"), baseValues->phoneUserName);
        s.setValue(QStringLiteral("/LOGININFO2/TELEPHONE"), baseValues->phoneTelephone);
        removeKeys(s, kWxKeys);
        return;
    }
    s.remove(QStringLiteral("/LOGININFO/AUTOLOGIN"));
    removeKeys(s, kPhoneKeys);
    baseValues->autoLogin.clear();
    baseValues->phoneLoginType = 0;
    baseValues->phoneCompanyCode.clear();
    baseValues->phoneUserName.clear();
    baseValues->phoneTelephone.clear();
}

void saveWxLoginInfo(bool autoLogin)
{
    UserSettings settings(true);
    QSettings& s = *settings;
    if (autoLogin) {
        s.setValue(QStringLiteral("/LOGININFO/AUTOLOGIN"), QStringLiteral("3"));
        removeKeys(s, kPhoneKeys);
        s.setValue(QStringLiteral("/LOGININFO3/OPENID"), baseValues->wxOpenId);
        s.setValue(QStringLiteral("/LOGININFO3/UID"), baseValues->wxUid);
        s.setValue(QStringLiteral("/LOGININFO3/UNIONID"), baseValues->wxUnionId);
        return;
    }
    s.remove(QStringLiteral("/LOGININFO/AUTOLOGIN"));
    removeKeys(s, kWxKeys);
    baseValues->autoLogin.clear();
    baseValues->wxOpenId.clear();
    baseValues->wxUid.clear();
    baseValues->wxUnionId.clear();
}

void loadUserInfo()
{
    UserSettings settings(false);
    baseValues->wmNickname = readText(*settings, QStringLiteral("/USERINFO/NICKNAME"));
    baseValues->meetingHistory = readText(*settings, QStringLiteral("/USERINFO/HISMEETLST"));
    // A handful of entries is all the join dialog keeps; a huge one is damage, not history.
    if (baseValues->meetingHistory.size() > kMaxHistoryChars) {
        qDebug().noquote() << "meeting history of" << baseValues->meetingHistory.size()
                           << "characters ignored";
        baseValues->meetingHistory.clear();
    }
}

void saveUserInfo()
{
    UserSettings settings(true);
    settings->setValue(QStringLiteral("/USERINFO/NICKNAME"), baseValues->wmNickname);
    settings->setValue(QStringLiteral("/USERINFO/HISMEETLST"), baseValues->meetingHistory);
}

void saveMeetingHistory()
{
    qDebug().noquote() << "appDataLocation == " + appDataFolder();
    qDebug().noquote() << "userDataPath == " + userDataFilePath();
    UserSettings settings(true);
    settings->setValue(QStringLiteral("/USERINFO/HISMEETLST"), baseValues->meetingHistory);
}

void loadMeetingSettings()
{
    UserSettings settings(false);
    baseValues->micOn = readText(*settings, QStringLiteral("/MEETINGINFO/MICON"), QStringLiteral("True"));
    baseValues->cameraOn =
        readText(*settings, QStringLiteral("/MEETINGINFO/CAMERAON"), QStringLiteral("False"));
}

void saveMeetingSettings()
{
    UserSettings settings(true);
    settings->setValue(QStringLiteral("/MEETINGINFO/MICON"), baseValues->micOn);
    settings->setValue(QStringLiteral("/MEETINGINFO/CAMERAON"), baseValues->cameraOn);
}

QString encodeSavedPassword(const QString& password)
{
    if (password.isEmpty())
        return QString();
    const QByteArray sealed = SecretStore::protect(password.toUtf8());
    if (sealed.isEmpty())
        return QString();
    return kProtectedPasswordMarker + QString::fromLatin1(sealed.toBase64());
}

QString decodeSavedPassword(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    if (stored.startsWith(kProtectedPasswordMarker)) {
        const auto decoded = QByteArray::fromBase64Encoding(
            stored.mid(kProtectedPasswordMarker.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return QString();
        QByteArray plain;
        if (!SecretStore::unprotect(*decoded, &plain))
            return QString();
        return QString::fromUtf8(plain);
    }
    // The older form: URL-safe Base64 of the password wrapped in one character each side.
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QString wrapped = QString::fromUtf8(*decoded);
    if (wrapped.size() < 2)
        return QString();
    return wrapped.mid(1, wrapped.size() - 2);
}

void loadStyleSheet(const QString& path)
{
    initZqResources();
    QString sheet;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        sheet = QString::fromUtf8(file.readAll());
    if (qApp)
        qApp->setStyleSheet(sheet);
}

void installTranslators(QApplication* app)
{
    if (!app)
        return;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    for (const char* name : {"qt_zh_CN", "qtwidget_partial_zh_CN"}) {
        auto* translator = new QTranslator(app);
        if (translator->load(QLatin1String(name), folder))
            app->installTranslator(translator);
        else
            delete translator;
    }
}

QMap<QString, QString> parseAppParameter(const QString& text)
{
    QMap<QString, QString> result;
    const QString query = QUrl(text, QUrl::TolerantMode).query(QUrl::PrettyDecoded);
    if (query.isEmpty())
        return result;
    const QStringList items = query.split(QLatin1Char('&'));
    for (const QString& item : items) {
        const QStringList pieces = item.split(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding(pieces.at(0).toUtf8());
        const QString value =
            pieces.size() == 2 ? QUrl::fromPercentEncoding(pieces.at(1).toUtf8()) : QString();
        result.insert(key, value);
    }
    return result;
}

QString formatMeetingCode(const QString& code, const QString& separator)
{
    const int n = code.size();
    QString out = code;
    if (n <= 3)
        return out;
    if (n <= 6) {
        out.insert(3, separator);
    } else if (n <= 10) {
        out.insert(6, separator);
        out.insert(3, separator);
    } else if (n == 11) {
        out.insert(7, separator);
        out.insert(3, separator);
    } else {
        out.insert(8, separator);
        out.insert(4, separator);
    }
    return out;
}

QJsonObject findObjectInArray(const QJsonArray& array, const QString& key, int value)
{
    for (const QJsonValue& element : array) {
        const QJsonObject object = element.toObject();
        const QJsonValue member = object.value(key);
        if (member.isDouble() && member.toDouble() == double(value))
            return object;
    }
    return QJsonObject();
}

bool openAgreementDocument(const QString& link)
{
    QString name;
    if (link == QLatin1String("SoftwareLicense"))
        name = QStringLiteral("软件许可及服务协议.pdf");
    else if (link == QLatin1String("PrivacyPolicy"))
        name = QStringLiteral("隐私政策.pdf");
    else
        return false;
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name));
}
