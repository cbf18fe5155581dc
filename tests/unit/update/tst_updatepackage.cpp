// Unpacking update packages: what a good package gives, and every kind of package that
// must be refused as a whole before anything is written.
#include "packagemaker.h"
#include "updatepackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Builds zip packages in memory, writes them to disk and checks what UpdatePackage::unpackInto
// returns and what it leaves in the file system. One test covers a good package, a table covers
// packages that must be refused, and two more cover links already in the target folder and an
// absent package. The tests share one temporary folder, which init empties before each test and
// each table row, so they do not depend on order. The metatype declaration lets a Result be used
// as a test data column.
Q_DECLARE_METATYPE(UpdatePackage::Result)

using PackageMaker::zip;

namespace {
// Lists files and folders at every depth as paths relative to the folder, hidden ones included.
// The result is sorted because QDirIterator promises no order. A folder that does not exist gives
// an empty list, so callers need not check for it first.
QStringList filesBelow(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}
} // namespace

class TestUpdatePackage : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    QString packagePath() const { return tmp.filePath(QStringLiteral("package.zip")); }
    // Lies inside "out" so that an escape can be seen: "../escape.txt" would land in out/, next to
    // this folder. It does not exist after init(), so unpackInto has to create it and its parent.
    QString target() const { return tmp.filePath(QStringLiteral("out/ZQMeeting Files")); }

private slots:
    void init()
    {
        QVERIFY(tmp.isValid());
        // Removes the folder itself as well, so it is made again at the same path for tmp to go on
        // using.
        QDir(tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(tmp.path()));
    }

    void unpacksEntriesWithoutRunBits()
    {
        const QByteArray installer = PackageMaker::recordingInstaller();
        QVERIFY(!installer.isEmpty());
        QList<PackageEntry> entries = PackageMaker::signedInstaller(installer, PackageMaker::demoSecretKey());
        // The trailing slash and the octal mode 040755 mark a folder entry, which has no data.
        entries << PackageEntry{QStringLiteral("docs/"), QByteArray(), 040755}
                << PackageEntry{QStringLiteral("docs/readme.txt"), "hello"};
        QVERIFY(PackageMaker::writeFile(packagePath(), zip(entries)));

        UpdatePackage package(packagePath());
        QCOMPARE(package.unpackInto(target()), UpdatePackage::Result::Unpacked);
        // The folder "docs" is listed in its own right, so this also shows that nothing besides
        // the four expected entries was created.
        QCOMPARE(filesBelow(target()),
                 QStringList({"DEViziVodedor_Windows_UpdateInstaller.exe",
                              "DEViziVodedor_Windows_UpdateInstaller.exe.sig", "docs", "docs/readme.txt"}));
        const QString exe = target() + QStringLiteral("/DEViziVodedor_Windows_UpdateInstaller.exe");
        QCOMPARE(PackageMaker::readFile(exe), installer);
        // The signature is stored as 64 raw bytes, the length the installer check asks for.
        QCOMPARE(PackageMaker::readFile(exe + ".sig").size(), 64);
        QCOMPARE(PackageMaker::readFile(target() + "/docs/readme.txt"), QByteArray("hello"));
        // The package's own mode bits do not make anything runnable before it is verified.
        QVERIFY(!(QFile::permissions(exe) &
                  (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
    }

    void refusesWholePackage_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<UpdatePackage::Result>("expected");
        QTest::addColumn<bool>("nothingWritten");

        const PackageEntry good{QStringLiteral("good.txt"), "fine"};
        auto bad = [&](const char* row, const PackageEntry& e, UpdatePackage::Result r) {
            // The good entry comes first: refusing must not leave it behind.
            QTest::newRow(row) << zip({good, e}) << r << true;
        };
        using R = UpdatePackage::Result;
        bad("absolute path", {QStringLiteral("/tmp/zq-escape.txt"), "x"}, R::UnsafeEntry);
        bad("parent folder", {QStringLiteral("../escape.txt"), "x"}, R::UnsafeEntry);
        // "a/.." cancels out and the second ".." leaves the target, so looking only at the start
        // of the name would not catch it.
        bad("parent folder inside", {QStringLiteral("a/../../escape.txt"), "x"}, R::UnsafeEntry);
        bad("parent folder alone", {QStringLiteral(".."), "x"}, R::UnsafeEntry);
        // A backslash separates folders on Windows but is an ordinary character on Unix; the name
        // is refused on both.
        bad("backslash", {QStringLiteral("..\\escape.txt"), "x"}, R::UnsafeEntry);
        bad("drive letter", {QStringLiteral("C:/escape.txt"), "x"}, R::UnsafeEntry);
        // The type bits 0120000 in the mode make this a link, and the entry's data is the path it
        // points to.
        bad("symbolic link", {QStringLiteral("link"), "/etc/passwd", 0120777}, R::UnsafeEntry);
        bad("duplicate name", {QStringLiteral("good.txt"), "other"}, R::UnsafeEntry);
        // Without its trailing slash this is the name of the first entry, so one path would have
        // to be both file and folder.
        bad("same name as folder", {QStringLiteral("good.txt/"), QByteArray(), 040755}, R::UnsafeEntry);
        // Cleans to "good.txt", so names must be compared after cleaning, not as written in the
        // zip.
        bad("same name after cleaning", {QStringLiteral("./good.txt"), "other"}, R::UnsafeEntry);

        QList<PackageEntry> many;
        // One entry over the limit with a single byte in each, so the count is what trips it and
        // not the size.
        for (int i = 0; i < UpdatePackage::defaultLimits.maxEntries + 1; ++i)
            many << PackageEntry{QStringLiteral("f%1").arg(i), "."};
        QTest::newRow("too many entries") << zip(many) << R::TooLarge << true;
        // Holds only 1000 bytes but declares one more than the limit, so the refusal has to come
        // from the declared size, before unpacking starts.
        QTest::newRow("declared size too large")
            << PackageMaker::zipWithDeclaredSize(QStringLiteral("bomb"), QByteArray(1000, 'a'),
                                                 quint64(UpdatePackage::defaultLimits.maxUnpackedBytes) + 1)
            << R::TooLarge << true;
        // Sizes that lie are caught while unpacking (reading stops at the declared size, so
        // the checksum fails); what was begun is not used.
        QTest::newRow("more data than declared")
            << PackageMaker::zipWithDeclaredSize(QStringLiteral("bomb"), QByteArray(200000, 'a'), 100)
            << R::Corrupt << false;
        // Promises 5000 bytes and holds 100. The fault shows only once reading has begun, so the
        // row does not ask for an empty folder.
        QTest::newRow("less data than declared")
            << PackageMaker::zipWithDeclaredSize(QStringLiteral("short"), QByteArray(100, 'a'), 5000)
            << R::Corrupt << false;

        const QByteArray signedZip =
            zip(PackageMaker::signedInstaller(QByteArray(5000, 'i'), PackageMaker::demoSecretKey()));
        // A zip ends with its end-of-directory record, at least 22 bytes long. Cutting 30 bytes
        // removes the start of that record, and with it the way to find the entries.
        QTest::newRow("truncated") << signedZip.left(signedZip.size() - 30) << R::NotAZip << true;
        QTest::newRow("half") << signedZip.left(signedZip.size() / 2) << R::NotAZip << true;
        QTest::newRow("not a zip") << QByteArray("<html><body>Not Found</body></html>") << R::NotAZip << true;
        QTest::newRow("empty file") << QByteArray("") << R::NotAZip << true;
        // Just the end-of-directory record; QuaZip 1.4 does not even open it.
        const QByteArray noEntries = QByteArray("PK\x05\x06").append(18, '\0');
        // Four signature bytes and 18 zero bytes make up the 22 bytes of a record that counts no
        // entries.
        QTest::newRow("zip without entries") << noEntries << R::NotAZip << true;
    }

    void refusesWholePackage()
    {
        QFETCH(QByteArray, package);
        QFETCH(UpdatePackage::Result, expected);
        QFETCH(bool, nothingWritten);
        // Stops a package that could not be built from passing as a bad zip. The "empty file" row
        // gets through because QByteArray("") is not null.
        QVERIFY(!package.isNull());
        QVERIFY(PackageMaker::writeFile(packagePath(), package));

        UpdatePackage unpacker(packagePath());
        const UpdatePackage::Result got = unpacker.unpackInto(target());
        QVERIFY2(got == expected,
                 qPrintable(QStringLiteral("got %1: %2").arg(int(got)).arg(unpacker.reason())));
        // Every refusal must come with a text that explains it, not just a code.
        QVERIFY(!unpacker.reason().isEmpty());
        if (nothingWritten)
            QCOMPARE(filesBelow(target()), QStringList());
        // Nothing ever lands beside or above the folder.
        QCOMPARE(filesBelow(tmp.filePath(QStringLiteral("out")))
                     .filter(QRegularExpression("^(?!ZQMeeting Files)")),
                 QStringList());
        QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("escape.txt"))));
        // This path lies outside tmp, so init() does not clear it; a file already there makes
        // every row fail.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/zq-escape.txt")));
    }

    void leftoverLinksDoNotRedirectWrites()
    {
        // A folder or file left as a link by anything earlier must not carry the package's
        // files out of the folder.
        const QString outside = tmp.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QDir().mkpath(target()));
        QVERIFY(PackageMaker::writeFile(outside + "/victim.txt", "keep"));
        // Two kinds of leftover are set up: a link in place of a folder and a link in place of a
        // file. The first must be refused, the second replaced.
        QVERIFY(QFile::link(outside, target() + "/sub"));
        QVERIFY(QFile::link(outside + "/victim.txt", target() + "/victim.txt"));

        QVERIFY(PackageMaker::writeFile(packagePath(), zip({{QStringLiteral("victim.txt"), "new"}})));
        QCOMPARE(UpdatePackage(packagePath()).unpackInto(target()), UpdatePackage::Result::Unpacked);
        // The link itself has to be replaced by a regular file. Writing through it would give the
        // right content here but change the file outside.
        QVERIFY(!QFileInfo(target() + "/victim.txt").isSymLink());
        QCOMPARE(PackageMaker::readFile(target() + "/victim.txt"), QByteArray("new"));
        QCOMPARE(PackageMaker::readFile(outside + "/victim.txt"), QByteArray("keep"));

        // Uses the same target again without init(), so the "sub" link has to survive the first
        // unpacking for this case to mean anything.
        QVERIFY(PackageMaker::writeFile(packagePath(), zip({{QStringLiteral("sub/planted.txt"), "x"}})));
        QCOMPARE(UpdatePackage(packagePath()).unpackInto(target()), UpdatePackage::Result::UnsafeEntry);
        QVERIFY(!QFileInfo::exists(outside + "/planted.txt"));
    }

    void missingPackage()
    {
        // init() has just emptied the folder, so there is no file at this path. An absent package
        // gives the same result as an unreadable one.
        QCOMPARE(UpdatePackage(packagePath()).unpackInto(target()), UpdatePackage::Result::NotAZip);
    }
};

QTEST_GUILESS_MAIN(TestUpdatePackage)
#include "tst_updatepackage.moc"
