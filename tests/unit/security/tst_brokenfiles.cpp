// Broken and planted local files: User.dat, User.key and the log as links to a victim file
// or to /dev/zero, as FIFOs, folders and oversized files, and a huge history. The client
// reads and writes its state without blocking (a FIFO would hold open() for ever and the
// test would time out), never changes a link's target, and starts afresh with a regular
// 0600 file. Plus the single-instance folder without XDG_RUNTIME_DIR.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "basefunctions.h"
#include "basevalues.h"
#include "diagnostics.h"
#include "localchannel.h"
#include "privatefiles.h"
#include "secretstore.h"

namespace {

const QByteArray kVictimContent = "victim: must stay as it is\n";

QString hugeHistory(int entries)
{
    QJsonArray list;
    for (int i = 0; i < entries; ++i)
        list.append(QJsonObject{{"code", QString::number(800000000 + i)},
                                {"name", "会议"},
                                {"time", QStringLiteral("20240101%1").arg(i, 9, 10, QChar('0'))}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"list", list}}).toJson(QJsonDocument::Compact));
}

mode_t modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

class TestBrokenFiles : public QObject {
    Q_OBJECT

    QTemporaryDir outside; // where victims live, outside the data folder
    QString victim;

    // Puts the planted kind of entry at path.
    void plant(const QString& kind, const QString& path)
    {
        QFile::remove(path);
        QDir(path).removeRecursively();
        const QByteArray native = QFile::encodeName(path);
        if (kind == "link to victim")
            QVERIFY(QFile::link(victim, path));
        else if (kind == "link to /dev/zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (kind == "dangling link")
            QVERIFY(QFile::link(outside.filePath("nowhere"), path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "oversized") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(64LL * 1024 * 1024));
        } else
            QFAIL("unknown kind");
    }

    void kinds()
    {
        QTest::addColumn<QString>("kind");
        for (const char* k :
             {"link to victim", "link to /dev/zero", "dangling link", "fifo", "folder", "oversized"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }

    void victimUntouched()
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kVictimContent);
        QCOMPARE(modeOf(victim) & 07777, mode_t(0644));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(outside.isValid());
        victim = outside.filePath("victim.txt");
    }

    void init()
    {
        QFile::remove(victim);
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kVictimContent);
        f.close();
        QVERIFY(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(ensurePrivateDir(appDataFolder()));
        *baseValues = BaseValues();
    }

    void userDat_data() { kinds(); }
    void userDat()
    {
        QFETCH(QString, kind);
        const QString path = userDataFilePath();
        plant(kind, path);
        loadLoginInfo();
        loadUserInfo();
        baseValues->wmNickname = QStringLiteral("访客");
        saveUserInfo();
        victimUntouched();
        QVERIFY(S_ISREG(modeOf(path)));
        QCOMPARE(modeOf(path) & 07777, mode_t(0600));
        QVERIFY(QFileInfo(path).size() < 4096);
        *baseValues = BaseValues();
        loadUserInfo();
        QCOMPARE(baseValues->wmNickname, QStringLiteral("访客"));
    }

    void keyFile_data() { kinds(); }
    void keyFile()
    {
        QFETCH(QString, kind);
        const QString path = appDataFolder() + "/User.key";
        SecretStore::setKeyFilePath(path);
        plant(kind, path);
        QByteArray plain;
        QVERIFY(!SecretStore::unprotect(QByteArray(64, 'x'), &plain));
        const QByteArray sealed = SecretStore::protect("Demo@1234");
        // A folder cannot be replaced by a key; everything else gives way to a new key.
        if (kind != "folder") {
            QVERIFY(!sealed.isEmpty());
            QVERIFY(SecretStore::unprotect(sealed, &plain));
            QCOMPARE(plain, QByteArray("Demo@1234"));
            QVERIFY(S_ISREG(modeOf(path)));
            QCOMPARE(modeOf(path) & 07777, mode_t(0600));
        }
        victimUntouched();
        QDir(path).removeRecursively();
        SecretStore::setKeyFilePath(QString());
    }

    void logFile_data() { kinds(); }
    void logFile()
    {
        QFETCH(QString, kind);
        const QString path =
            QStringLiteral("%1/%2.log").arg(appDataFolder(), QDate::currentDate().toString("yyyy-MM-dd"));
        plant(kind, path);
        const QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
        qDebug() << "a line that must not reach a link's target";
        qInstallMessageHandler(previous);
        victimUntouched();
        QFile::remove(path);
        QDir(path).removeRecursively();
    }

    // 200,000 entries: over the file's limit, the history is damage and the file starts
    // afresh; a history under it but over the history's own limit is dropped.
    void hugeHistoryIsDropped_data()
    {
        QTest::addColumn<int>("entries");
        QTest::newRow("200,000 entries") << 200000;
        QTest::newRow("2,000 entries") << 2000;
    }
    void hugeHistoryIsDropped()
    {
        QFETCH(int, entries);
        QFile::remove(userDataFilePath());
        baseValues->meetingHistory = hugeHistory(entries);
        {
            QFile f(userDataFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[USERINFO]\nHISMEETLST=\"" + baseValues->meetingHistory.toUtf8().replace("\"", "\\\"") +
                    "\"\n");
        }
        baseValues->meetingHistory.clear();
        loadUserInfo();
        QVERIFY(baseValues->meetingHistory.isEmpty());
    }

    // Without XDG_RUNTIME_DIR and with the shared temporary folder's name taken by someone
    // else, the guard still gets a private folder of the client's own.
    void runtimeFolderWithoutXdg()
    {
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray oldTmp = qgetenv("TMPDIR");
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        // Planted: the expected name, open to everyone.
        const QString planted = tmp.path() + QStringLiteral("/zqmeeting-%1").arg(::getuid());
        QVERIFY(QDir().mkpath(planted));
        QVERIFY(QFile::setPermissions(planted, QFileDevice::Permissions(0x7777)));
        const QString dir = privateRuntimeDir();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("TMPDIR", oldTmp);
        QVERIFY(!dir.isEmpty());
        QVERIFY(dir != planted);
        QCOMPARE(modeOf(dir) & 077, mode_t(0));
        QVERIFY(S_ISDIR(modeOf(dir)));
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    baseValues = new BaseValues;
    TestBrokenFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_brokenfiles.moc"
