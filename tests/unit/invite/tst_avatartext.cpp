// The characters the account card's avatar shows for a nickname.

#include <QtTest>

#include "userpop.h"

// Feeds nicknames to the static userPop::avatarText and compares each result with the exact text
// expected. Qt Test runs the data function first and then the test once per row, so a new case
// needs a row and no new code. The rows fix which rule applies by the characters a name is made
// of: ideographs alone, digits alone, or anything else, which keeps the first character. No widget
// is created, so the test runs without a GUI application.
class AvatarTextTest : public QObject {
    Q_OBJECT

private slots:
    void avatarText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("Chinese full name: the given name") << "张三丰"
                                                           << "三丰";
        QTest::newRow("two ideographs") << "李四"
                                        << "李四";
        QTest::newRow("one ideograph") << "王"
                                       << "王";
        // Digits alone keep at most three from the front, so "2021001" gives "202" and "12" stays
        // whole.
        QTest::newRow("long number: first three digits") << "2021001"
                                                         << "202";
        QTest::newRow("three digits") << "123"
                                      << "123";
        QTest::newRow("short number") << "12"
                                      << "12";
        QTest::newRow("letters: the first") << "Tom"
                                            << "T";
        QTest::newRow("mixture: the first") << "张san"
                                            << "张";
        QTest::newRow("digits and letters") << "007bond"
                                            << "0";
        // Outer spaces go before the characters are judged: three ideographs remain and the last
        // two are shown. In the next row the space is inside the name, so it is no longer
        // ideographs alone and only the first character is kept.
        QTest::newRow("surrounding spaces") << "  王小明  "
                                            << "小明";
        QTest::newRow("inner space is a mixture") << "王 小明"
                                                  << "王";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only spaces") << "   "
                                     << "";
        QTest::newRow("null") << QString() << "";
        // Outside the common ideographs (U+9FA6 and up) counts as another script.
        QTest::newRow("rare ideographs")
            << QString::fromUtf8("\xe9\xbe\xa6\xe9\xbe\xa7\xe9\xbe\xa8") << QString::fromUtf8("\xe9\xbe\xa6");
        QTest::newRow("other script") << "Ольга"
                                      << "О";
        // A character outside the basic plane is two UTF-16 units; both are kept.
        QTest::newRow("emoji first") << QString::fromUtf8("\xf0\x9f\x98\x80"
                                                          "abc")
                                     << QString::fromUtf8("\xf0\x9f\x98\x80");
    }

    void avatarText()
    {
        QFETCH(QString, name);
        QFETCH(QString, avatar);
        QCOMPARE(userPop::avatarText(name), avatar);
    }
};

QTEST_GUILESS_MAIN(AvatarTextTest)
#include "tst_avatartext.moc"
