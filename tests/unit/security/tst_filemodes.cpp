// Files at rest that hold the remembered sign-in: the key that protects the password is the
// user's alone, even when it came back from elsewhere readable by others.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "secretstore.h"

// Checks that using the key file takes back read and write access that group and others have
// gained, both through unprotect() and through protect(). The first protect() creates the key at a
// temporary path; the test then widens its mode before each of the two calls and inspects it
// afterwards.
class TestFileModes : public QObject {
    Q_OBJECT

private slots:
    void widenedKeyFileIsRestrictedOnUse()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("User.key");
        SecretStore::setKeyFilePath(path);
        const QByteArray sealed = SecretStore::protect("Demo@1234");
        QVERIFY(!sealed.isEmpty());
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // The owner's bits are left out, so an empty result below speaks only of group and others.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther;

        QByteArray plain;
        QVERIFY(SecretStore::unprotect(sealed, &plain));
        QCOMPARE(plain, QByteArray("Demo@1234"));
        QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());

        // unprotect() has just narrowed the mode, so it is widened again to see protect() do the
        // same.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther));
        QVERIFY(!SecretStore::protect("again").isEmpty());
        QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
        SecretStore::setKeyFilePath(QString());
    }
};

QTEST_GUILESS_MAIN(TestFileModes)
#include "tst_filemodes.moc"
