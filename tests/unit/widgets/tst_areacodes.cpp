/*
 * Checks how loadAreaCodes() turns an area-code file into an ordered list of code and name pairs,
 * across several encodings and broken inputs. The data rows name a fixture and the expected lists;
 * readsFiles() loads it and compares the two columns that codesOf() and namesOf() pull out of the
 * table. A further test loads the table found without a path and checks its entries. ZQ_SOURCE_DIR
 * must point at the source tree, and initTestCase() ends the run early when it is unset.
 */
#include "areacodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QString fixture(const QString& name)
{
    return QDir(qEnvironmentVariable("ZQ_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/fixtures/widgets/") + name);
}

QStringList codesOf(const AreaCodeTable& table)
{
    QStringList codes;
    for (const AreaCode& entry : table)
        codes << entry.code;
    return codes;
}

QStringList namesOf(const AreaCodeTable& table)
{
    QStringList names;
    for (const AreaCode& entry : table)
        names << entry.name;
    return names;
}

} // namespace

class TestAreaCodes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!qEnvironmentVariableIsEmpty("ZQ_SOURCE_DIR"), "run through ctest"); }

    void readsFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("codes");
        // Empty: names are not checked (the file's encoding cannot give them).
        QTest::addColumn<QStringList>("names");

        const QStringList smallCodes{"86", "852", "853", "1"};
        const QStringList smallNames{"中国", "中国香港", "中国澳门", "美国"};
        QTest::newRow("plain utf-8") << "areacodes_small.dat" << smallCodes << smallNames;
        QTest::newRow("utf-8 mark, CRLF") << "areacodes_bom_crlf.dat" << smallCodes << smallNames;
        QTest::newRow("utf-16 with mark") << "areacodes_utf16le.dat" << smallCodes << smallNames;
        // Without a mark the local encoding (UTF-8 here) applies: the codes still read.
        QTest::newRow("gbk without mark") << "areacodes_gbk.dat" << smallCodes << QStringList();
        // Input that cannot be read as codes gives an empty table, the same result as an absent
        // file.
        QTest::newRow("utf-16 without mark")
            << "areacodes_utf16le_nobom.dat" << QStringList() << QStringList();
        QTest::newRow("empty file") << "areacodes_empty.dat" << QStringList() << QStringList();
        QTest::newRow("header only") << "areacodes_header_only.dat" << QStringList() << QStringList();
        QTest::newRow("missing file") << "no-such-areaCode.dat" << QStringList() << QStringList();
        // The name "." resolves to the fixtures folder itself: a path that exists but cannot be
        // read as a file.
        QTest::newRow("a folder") << "." << QStringList() << QStringList();
        // Code 7 is expected with an empty name, so an entry survives without one. The names list
        // has six items and is therefore compared in full, the blank included.
        QTest::newRow("short, blank and malformed lines")
            << "areacodes_malformed.dat" << QStringList{"86", "33", "44", "49", "7", "81"}
            << QStringList{"中国", "法国", "英国", "多列", "", "日本"};
    }

    void readsFiles()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, names);

        const AreaCodeTable table = loadAreaCodes(fixture(file));
        // Order counts as well as content: the same codes in another order fail.
        QCOMPARE(codesOf(table), codes);
        if (!names.isEmpty())
            QCOMPARE(namesOf(table), names);
    }

    // The table shipped beside the program: the world's dialling codes, each usable in the
    // area-code field.
    void shippedTable()
    {
        const AreaCodeTable table = loadAreaCodes();
        // Also returns before first() below could be called on an empty table.
        QVERIFY2(table.size() >= 230, qPrintable(QString::number(table.size())));

        // Four digits is also the most that the editor's area field accepts.
        const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
        QSet<QString> names;
        for (const AreaCode& entry : table) {
            QVERIFY2(digits.match(entry.code).hasMatch(), qPrintable(entry.code));
            QVERIFY2(!entry.name.isEmpty(), qPrintable(entry.code));
            // Names must differ but codes may repeat, as countries can share a dialling code.
            QVERIFY2(!names.contains(entry.name), qPrintable(entry.name));
            names.insert(entry.name);
        }
        QCOMPARE(table.first(), (AreaCode{"86", "中国"}));
        for (const AreaCode& expected :
             {AreaCode{"852", "中国香港"}, AreaCode{"853", "中国澳门"}, AreaCode{"886", "中国台湾"},
              AreaCode{"1", "美国"}, AreaCode{"44", "英国"}, AreaCode{"81", "日本"}, AreaCode{"7", "俄罗斯"},
              AreaCode{"27", "南非"}})
            QVERIFY2(table.contains(expected), qPrintable(expected.code + " " + expected.name));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    TestAreaCodes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_areacodes.moc"
