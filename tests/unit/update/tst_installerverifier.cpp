// The installer check: only the exact bytes signed with the vendor's key pass.
#include "installerverifier.h"
#include "packagemaker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs InstallerVerifier::verify over a table of installer bytes, signature bytes and key text,
// and compares each result code with the expected one. verify_data derives the rows from one demo
// key, and Qt Test then calls verify once per row, which lays the two files out on disk before the
// check. The rows share one temporary folder and one file path, so what an earlier row left must
// go first. The metatype declaration lets a Result travel through a test data column.
Q_DECLARE_METATYPE(InstallerVerifier::Result)

using R = InstallerVerifier::Result;

class TestInstallerVerifier : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;

private slots:
    void verify_data()
    {
        QTest::addColumn<QByteArray>("installer"); // null: no installer file
        QTest::addColumn<QByteArray>("signature"); // null: no signature file
        QTest::addColumn<QString>("publicKey");
        QTest::addColumn<InstallerVerifier::Result>("expected");

        const QByteArray key = PackageMaker::demoSecretKey();
        const QString pub = PackageMaker::publicKeyHex(key);
        const QByteArray body = PackageMaker::recordingInstaller();
        const QByteArray sig = PackageMaker::sign(body, key);
        QByteArray changed = body;
        // Flips the lowest bit of the middle byte and keeps the length, so only the content
        // differs. The index needs a body that is not empty.
        changed[changed.size() / 2] = char(changed.at(changed.size() / 2) ^ 0x01);
        QByteArray flipped = sig;
        // Still 64 bytes long, so this gets past the length check and fails as a Mismatch, not as
        // malformed.
        flipped[10] = char(flipped.at(10) ^ 0x80);

        QTest::newRow("signed by the vendor") << body << sig << pub << R::Valid;
        QTest::newRow("key setting in upper case with spaces")
            << body << sig << (pub.toUpper() + "  ") << R::Valid;
        // QByteArray("") is empty but not null, so a file of zero bytes is written, and its
        // signature over no bytes must still hold.
        QTest::newRow("empty installer, signed")
            << QByteArray("") << PackageMaker::sign("", key) << pub << R::Valid;
        QTest::newRow("one byte changed") << changed << sig << pub << R::Mismatch;
        QTest::newRow("one byte added") << (body + '\n') << sig << pub << R::Mismatch;
        QTest::newRow("signature changed") << body << flipped << pub << R::Mismatch;
        QTest::newRow("signed with another key")
            << body << PackageMaker::sign(body, PackageMaker::newSecretKey()) << pub << R::Mismatch;
        QTest::newRow("checked against another key")
            << body << sig << PackageMaker::publicKeyHex(PackageMaker::newSecretKey()) << R::Mismatch;
        QTest::newRow("no signature") << body << QByteArray() << pub << R::SignatureMissing;
        // The signature file exists with zero bytes, which counts as malformed; only an absent
        // file counts as missing.
        QTest::newRow("empty signature") << body << QByteArray("") << pub << R::SignatureMalformed;
        QTest::newRow("short signature") << body << sig.left(63) << pub << R::SignatureMalformed;
        QTest::newRow("long signature") << body << (sig + 'x') << pub << R::SignatureMalformed;
        // Hex doubles the 64 bytes to 128 characters; only the raw form is accepted.
        QTest::newRow("signature in hex") << body << sig.toHex() << pub << R::SignatureMalformed;
        QTest::newRow("no installer") << QByteArray() << sig << pub << R::InstallerMissing;
        QTest::newRow("no key setting") << body << sig << QString() << R::BadPublicKey;
        QTest::newRow("short key setting") << body << sig << pub.left(62) << R::BadPublicKey;
        // Swaps what follows the first 62 digits for letters outside the hex range.
        QTest::newRow("key setting not hex") << body << sig << (pub.left(62) + "zz") << R::BadPublicKey;
    }

    void verify()
    {
        QFETCH(QByteArray, installer);
        QFETCH(QByteArray, signature);
        QFETCH(QString, publicKey);
        QFETCH(InstallerVerifier::Result, expected);

        QVERIFY(tmp.isValid());
        const QString path = tmp.filePath(QStringLiteral("DEViziVodedor_Windows_UpdateInstaller.exe"));
        QFile::remove(path);
        QFile::remove(InstallerVerifier::signaturePath(path));
        // Tests for null, not for empty: isEmpty() would also skip the rows that need a file of
        // zero bytes.
        if (!installer.isNull())
            QVERIFY(PackageMaker::writeFile(path, installer));
        if (!signature.isNull())
            QVERIFY(PackageMaker::writeFile(InstallerVerifier::signaturePath(path), signature));

        QCOMPARE(InstallerVerifier::verify(path, publicKey), expected);
    }

    void folderInPlaceOfInstaller()
    {
        const QString path = tmp.filePath(QStringLiteral("folder.exe"));
        QVERIFY(QDir().mkpath(path));
        // There is no signature file here either, so the expected code also fixes the order: the
        // installer is judged before its signature.
        QCOMPARE(InstallerVerifier::verify(path, PackageMaker::publicKeyHex(PackageMaker::demoSecretKey())),
                 R::InstallerMissing);
    }
};

QTEST_GUILESS_MAIN(TestInstallerVerifier)
#include "tst_installerverifier.moc"
