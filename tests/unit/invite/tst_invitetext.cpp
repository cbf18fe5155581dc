// The invitation text from both sources: the meeting service's answer and the meeting
// SDK's share description, one template for both.

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "invitetext.h"

namespace {

// Checks the invitation text that InviteText builds from a service answer, passed as a JSON
// object, and from an SDK share description, passed as JSON text. Whole texts are compared with
// fixture files, while the other tests look at single lines, openings or blocks, so each rule
// fails on its own. Most SDK cases start from one sample description and change only the members
// they are about. Times are made from local clock times, which keeps the expected lines the same
// in any time zone.
QString fixture(const char* name)
{
    // ZQ_INVITE_FIXTURES has to be defined as a string literal, because it is joined to "/" at
    // compile time.
    QFile f(QStringLiteral(ZQ_INVITE_FIXTURES "/") + QLatin1String(name));
    // A fixture that cannot be opened yields a text naming it, so the comparison fails with the
    // file name in its output.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing fixture %1>").arg(QLatin1String(name));
    return QString::fromUtf8(f.readAll());
}

qint64 localSecs(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi)).toSecsSinceEpoch();
}

// fromShareDescription takes its JSON as text, so the tests edit an object and serialise it last.
QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Each call returns a fresh object, so a test can insert or remove members without touching the
// others. The meeting runs from 23:00 to 01:00, so a test that wants a single date must replace
// both times.
QJsonObject shareDescription()
{
    return QJsonObject{{"host_name", "张伟"},
                       {"meeting_code", "800100300"},
                       {"subject", "董事会预备会"},
                       {"meeting_url", "https://meeting.example/j/800100300"},
                       {"password", "2468"},
                       {"begin_time", double(localSecs(2022, 1, 24, 23))},
                       {"end_time", double(localSecs(2022, 1, 25, 1))}};
}

// Returns the first matching line. Without a match the result is a null string, which differs from
// any expected line that carries its label.
QString lineStartingWith(const QString& text, const QString& start)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(start))
            return line;
    }
    return QString();
}

} // namespace

class InviteTextTest : public QObject {
    Q_OBJECT

private slots:
    void serviceAnswerWithoutPassword()
    {
        const QJsonObject answer{{"personName", "张伟"},
                                 {"meetingName", "公开说明会"},
                                 {"meetingTime", "2022-01-24 10:00-11:00"},
                                 {"onlineAddress", "https://meeting.example/j/123456789"},
                                 {"rootNum", "123456789"}};
        const QString text = InviteText::fromServiceAnswer(answer);
        QCOMPARE(text, fixture("service-no-password.txt"));
        // The number is split into threes by two spaces on its own line, but the dial strings
        // below need it undivided.
        QCOMPARE(lineStartingWith(text, QStringLiteral("会议号：")), QStringLiteral("会议号：123  456  789"));
        QVERIFY(!text.contains(QStringLiteral("会议密码")));
        QVERIFY(text.contains(QStringLiteral("+8675536550000,,123456789# (中国大陆)")));
        QVERIFY(text.contains(QStringLiteral("+85230018898,,,2,123456789# (中国香港)")));
    }

    void shareDescriptionOverTwoDaysWithPassword()
    {
        // The nickname "guest" is passed along with the signed-in flag, so the inviter in the text
        // comes from host_name.
        const QString text = InviteText::fromShareDescription(compact(shareDescription()), true, "guest");
        QCOMPARE(text, fixture("sdk-two-days-password.txt"));
    }

    // The service's form ends with one more line break than the SDK's; otherwise the two
    // sources give the same text for the same meeting.
    void bothSourcesShareTheTemplate()
    {
        QJsonObject sdk = shareDescription();
        // The service's meetingTime is already formatted text, so the SDK's seconds are moved to
        // the same single day, 10:00 to 11:00, to give that very line.
        sdk.insert("begin_time", double(localSecs(2022, 1, 24, 10)));
        sdk.insert("end_time", double(localSecs(2022, 1, 24, 11)));
        const QJsonObject service{{"personName", "张伟"},
                                  {"meetingName", "董事会预备会"},
                                  {"meetingTime", "2022-01-24 10:00-11:00"},
                                  {"onlineAddress", "https://meeting.example/j/800100300"},
                                  {"rootNum", "800100300"},
                                  {"password", "2468"}};
        QCOMPARE(InviteText::fromServiceAnswer(service),
                 InviteText::fromShareDescription(compact(sdk), true, QString()) + QLatin1Char('\n'));
    }

    void timeLine_data()
    {
        QTest::addColumn<QJsonValue>("begin");
        QTest::addColumn<QJsonValue>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one day") << QJsonValue(double(localSecs(2022, 1, 24, 10)))
                                 << QJsonValue(double(localSecs(2022, 1, 24, 11)))
                                 << "会议时间：2022-01-24 10:00-11:00";
        QTest::newRow("over midnight")
            << QJsonValue(double(localSecs(2022, 1, 24, 23))) << QJsonValue(double(localSecs(2022, 1, 25, 1)))
            << "会议时间：2022-01-24 23:00-2022-01-25 01:00";
        // Midnight belongs to the next day, so an end at 00:00 brings in the second date, here
        // with a new year as well.
        QTest::newRow("ends at midnight")
            << QJsonValue(double(localSecs(2022, 12, 31, 23, 30)))
            << QJsonValue(double(localSecs(2023, 1, 1, 0))) << "会议时间：2022-12-31 23:30-2023-01-01 00:00";
        // Not numbers: both count as 1970-01-01 00:00:00 UTC, shown in local time.
        const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);
        // The expected line is worked out from the local zone: at UTC+8 it reads 1970-01-01
        // 08:00-08:00.
        const QString epochLine =
            QStringLiteral("会议时间：%1 %2-%2").arg(epoch.toString("yyyy-MM-dd"), epoch.toString("hh:mm"));
        QTest::newRow("times as text")
            << QJsonValue(QString::number(localSecs(2022, 1, 24, 10)))
            << QJsonValue(QString::number(localSecs(2022, 1, 24, 11))) << epochLine;
        QTest::newRow("times missing")
            << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined) << epochLine;
        // Neither value fits a 64-bit integer, and converting such a double directly is undefined
        // in C++. The expected result is the same fallback as for a missing time.
        QTest::newRow("time out of any clock's range")
            << QJsonValue(1.0e300) << QJsonValue(-1.0e300) << epochLine;
    }

    void timeLine()
    {
        QFETCH(QJsonValue, begin);
        QFETCH(QJsonValue, end);
        QFETCH(QString, expected);
        QJsonObject info = shareDescription();
        // The sample's own times are removed first, so an Undefined row really leaves the member
        // out.
        info.remove("begin_time");
        info.remove("end_time");
        if (!begin.isUndefined())
            info.insert("begin_time", begin);
        if (!end.isUndefined())
            info.insert("end_time", end);
        const QString text = InviteText::fromShareDescription(compact(info), true, QString());
        QCOMPARE(lineStartingWith(text, QStringLiteral("会议时间：")), expected);
    }

    void inviter_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("signed in: the host name") << true << "小王"
                                                  << "张伟 邀请您加入澄屿会议";
        QTest::newRow("guest: the typed nickname") << false << "小王"
                                                   << "小王 邀请您加入澄屿会议";
        // An empty name still fills its place in the template, which is why the line starts with a
        // space.
        QTest::newRow("guest without nickname") << false << ""
                                                << " 邀请您加入澄屿会议";
    }

    void inviter()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, nickname);
        QFETCH(QString, firstLine);
        const QString text =
            InviteText::fromShareDescription(compact(shareDescription()), signedIn, nickname);
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), firstLine);
        // Also fixes what follows the first line: one blank line, then the subject.
        QVERIFY(text.startsWith(firstLine + QStringLiteral("\n\n会议主题：董事会预备会\n")));
    }

    void passwordLines_data()
    {
        QTest::addColumn<QJsonValue>("password"); // Undefined: no member
        QTest::addColumn<bool>("shown");
        QTest::newRow("password") << QJsonValue("2468") << true;
        QTest::newRow("empty string") << QJsonValue("") << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
        // The number 2468 has the same digits as the password in the first row, but only a JSON
        // string counts, so no password lines appear.
        QTest::newRow("a number is no text") << QJsonValue(2468) << false;
    }

    void passwordLines()
    {
        QFETCH(QJsonValue, password);
        QFETCH(bool, shown);
        QJsonObject sdk = shareDescription();
        QJsonObject service{{"personName", "张伟"}, {"rootNum", "800100300"}};
        // Dropping the sample's password first makes the "missing" row hold for the SDK object
        // too; the service object starts without one.
        sdk.remove("password");
        if (!password.isUndefined()) {
            sdk.insert("password", password);
            service.insert("password", password);
        }
        const QString passwordLines =
            QStringLiteral("会议密码：2468\n（该会议开启了密码验证，需输入密码入会）\n\n");
        const QString hint =
            QStringLiteral("（打开PC端澄屿云会议或澄屿APP云会议模块，输入会议号即可加入会议）\n\n");
        // Both sources get the same password value, so the rule for showing it cannot drift apart
        // between them.
        for (const QString& text : {InviteText::fromShareDescription(compact(sdk), true, QString()),
                                    InviteText::fromServiceAnswer(service)}) {
            QCOMPARE(text.contains(QStringLiteral("会议密码")), shown);
            QCOMPARE(text.contains(QStringLiteral("需输入密码入会")), shown);
            // The dial-in block follows the hint, or the password lines when there are some.
            QVERIFY(text.contains(hint + (shown ? passwordLines : QString()) +
                                  QStringLiteral("手机一键拨号入会\n")));
        }
    }

    // Values are inserted as they are: a number holding a placeholder is not filled again.
    void valuesAreNotFilledTwice()
    {
        QJsonObject sdk = shareDescription();
        // With chained QString::arg calls, a "%1" inside one value would be replaced by the next
        // value.
        sdk.insert("meeting_code", "12%1%2");
        sdk.insert("subject", "%1 周会");
        sdk.insert("host_name", "%2");
        const QString text = InviteText::fromShareDescription(compact(sdk), true, QString());
        QVERIFY(text.startsWith(QStringLiteral("%2 邀请您加入澄屿会议\n\n会议主题：%1 周会\n")));
        QVERIFY(text.contains(
            QStringLiteral("+8675536550000,,12%1%2# (中国大陆)\n+85230018898,,,2,12%1%2# (中国香港)")));
        // Grouping goes by characters and not by digits: the six characters of "12%1%2" split into
        // "12%" and "1%2".
        QCOMPARE(lineStartingWith(text, QStringLiteral("会议号：")), QStringLiteral("会议号：12%  1%2"));
    }

    void serviceMembersThatAreNotText()
    {
        // Each member has a type other than string, and each is expected to read as empty, even
        // the number in rootNum. The labels and line breaks stay in place around the gaps.
        const QJsonObject answer{{"personName", 7},        {"meetingName", QJsonValue::Null},
                                 {"meetingTime", true},    {"onlineAddress", QJsonArray{"x"}},
                                 {"rootNum", 123456789.0}, {"password", QJsonObject{{"a", "b"}}}};
        const QString text = InviteText::fromServiceAnswer(answer);
        QVERIFY(text.startsWith(
            QStringLiteral(" 邀请您加入澄屿会议\n\n会议主题：\n会议时间：\n\n通过链接入会\n\n\n")));
        QCOMPARE(lineStartingWith(text, QStringLiteral("会议号：")), QStringLiteral("会议号："));
        QVERIFY(!text.contains(QStringLiteral("会议密码")));
        QVERIFY(text.contains(QStringLiteral("+8675536550000,,# (中国大陆)")));
    }

    void shareDescriptionThatIsNotJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("empty") << "";
        QTest::newRow("cut off") << "{\"host_name\":\"张伟\",\"meeting_code\":\"8001";
        QTest::newRow("not JSON") << "meeting 800100300";
    }

    void shareDescriptionThatIsNotJson()
    {
        QFETCH(QString, json);
        // Must be registered before the call. Qt Test also fails the test if the announced message
        // does not arrive, so this checks that the parse failure is logged.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^会议邀请信息解析失败：\\d+:.+")));
        QCOMPARE(InviteText::fromShareDescription(json, true, QStringLiteral("小王")), QString());
    }

    // JSON that is no object still gives the fixed form, with every value empty.
    void shareDescriptionThatIsNoObject()
    {
        // The guest flag makes the nickname the inviter, the one value here that does not come
        // from the JSON.
        const QString text =
            InviteText::fromShareDescription(QStringLiteral("[1,2]"), false, QStringLiteral("小王"));
        QVERIFY(text.startsWith(QStringLiteral("小王 邀请您加入澄屿会议\n\n会议主题：\n")));
        // The SDK form ends with the dial-in block itself; the extra line break belongs to the
        // service form alone.
        QVERIFY(text.endsWith(InviteText::dialInBlock(QString())));
    }
};

QTEST_GUILESS_MAIN(InviteTextTest)
#include "tst_invitetext.moc"
