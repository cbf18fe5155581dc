// The join dialog through its real widgets: the number field's edit rule, the history
// drop-down and its rules, the join checks, a guest's and a signed-in user's roads to the
// SDK join, and every end of the dialog.

#include "activityapprove.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "enginecontrol.h"
#include "joinmeeting.h"
#include "jointestkit.h"
#include "modalanswer.h"
#include "phonenumberverify.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace JoinTestKit;
namespace Engine = MeetingEngineControl;

namespace {
const QByteArray kTokenPath = "/tencent-meeting/user/token";
const QByteArray kSummaryPath = "/tencent-meeting/meeting/meetingSummary";
const QByteArray kApprovePath = "/tencent-meeting/activity/checkActivityApprove";

// Gives 17 digits: 8 for the date, 6 for the time and 3 for the milliseconds. The width is fixed
// and the largest unit comes first, so comparing two such texts as strings also orders them in
// time.
QString timeText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

// One history entry in its stored form. The code is kept as bare digits; the grouping with spaces
// belongs to the display.
QJsonObject entry(const QString& code, const QString& name, const QDateTime& when)
{
    return QJsonObject{{"code", code}, {"name", name}, {"time", timeText(when)}};
}

// Wraps the entries as {"list": [...]}, the shape storedHistory() takes apart again.
QString historyText(const QJsonArray& list)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"list", list}}).toJson(QJsonDocument::Compact));
}

// A missing key, an empty text or broken JSON ends as an empty array, because Qt's JSON classes
// give empty values at each step. An empty result therefore does not tell these cases apart.
QJsonArray storedHistory()
{
    return QJsonDocument::fromJson(userDat("/USERINFO/HISMEETLST").toString().toUtf8())
        .object()
        .value("list")
        .toArray();
}

// Keeps the order of the list, which the history tests compare along with the codes.
QStringList codesOf(const QJsonArray& list)
{
    QStringList out;
    for (const QJsonValue& v : list)
        out << v.toObject().value("code").toString();
    return out;
}

// The engine calls that are steps of a join, in order.
QStringList sdkSteps()
{
    // The engine records other calls as well. Leaving them out lets a test compare the exact order
    // of the join steps without depending on the rest.
    QStringList out;
    const QStringList all = Engine::calls();
    for (const QString& c : all) {
        if (c == QLatin1String("Initialize") || c == QLatin1String("Login") ||
            c == QLatin1String("JoinMeeting") || c == QLatin1String("Logout"))
            out << c;
    }
    return out;
}

QString readFixture(const QString& name)
{
    QFile f(fixturePath(name));
    // qFatal ends the whole program. QVERIFY cannot be used here because it returns without a
    // value, and this function has to return a text.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}
} // namespace

class TestJoinMeeting : public QObject {
    Q_OBJECT

    HttpTestServer server;

    static QComboBox* combo(QWidget* d) { return formWidget<QComboBox*>(d, "cboBoxMeetingNo"); }
    // The number is typed into the combo box's own line edit, so the box has to be editable for
    // this to be non-null.
    static QLineEdit* numberEdit(QWidget* d) { return combo(d)->lineEdit(); }
    static QLineEdit* nicknameEdit(QWidget* d) { return formWidget<QLineEdit*>(d, "lEditNickname"); }
    static QPushButton* joinButton(QWidget* d) { return formWidget<QPushButton*>(d, "pBtnJoinMeeting"); }

    // The QPointer turns null once the dialog has deleted itself, and the tests wait for that as
    // the sign of its end. An empty number or nickname leaves the dialog to fill the field from
    // what it has stored.
    QPointer<JoinMeeting> open(const QString& meetingNo = QString(), const QString& nickname = QString())
    {
        auto* dialog = new JoinMeeting(meetingNo, nickname, nullptr);
        // A fixed position lets later tests check that a follow-up screen opens exactly where the
        // dialog stands.
        dialog->move(50, 40);
        dialog->show();
        return dialog;
    }

    // A guest joining by the button; the engine answers as scripted before.
    QPointer<JoinMeeting> guestJoin(const QString& meetingNo = QStringLiteral("800100100"))
    {
        // Returns right after the click, when the request is on its way but unanswered. A caller
        // can still attach its signal spies, provided it does so before the event loop runs again.
        QPointer<JoinMeeting> d = open(meetingNo, QStringLiteral("访客甲"));
        joinButton(d)->click();
        return d;
    }

    // Brings the engine up for real and then fills in the user's data. The name, phone and country
    // code turn up again in the expected nickname and approval request.
    void signIn()
    {
        QVERIFY(bringUpSignedInSdk());
        baseValues->isLogin = true;
        baseValues->tmPersonName = QStringLiteral("张伟");
        baseValues->phone = QStringLiteral("13800000001");
        baseValues->mobileCountryCode = QStringLiteral("+86");
        // Clears the calls that bringing the engine up has recorded, so a test counts its own
        // steps. signedInAdmission relies on this when it expects one Login. Because of the reset,
        // the tests script their engine answers after signIn() and not before it.
        Engine::reset();
        Engine::setHeadless(true);
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }

    void init()
    {
        resetEnvironment(server);
        // The default for each test is a guest whom the token sends straight on to the SDK. A test
        // that wants another way replaces the route.
        routeToken(server, 1);
    }

    // ---- the number field ------------------------------------------------------------

    void editRule_data()
    {
        // The first column decides between separate key presses and one insertion, because the
        // field treats the two differently when there are too many digits.
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter typed") << true << "12a"
                                      << "12";
        QTest::newRow("letters only") << true << "abc"
                                      << "";
        QTest::newRow("hyphens pasted") << false << "800-100-100"
                                        << "800  100  100";
        QTest::newRow("single spaces pasted") << false << "800 100 100"
                                              << "800  100  100";
        QTest::newRow("invitation line pasted")
            << false << QStringLiteral("会议号：800 100 100") << "800  100  100";
        // Typed one by one, the first twelve digits stay and the thirteenth is refused. Twelve
        // digits are shown as 4-4-4, while nine are shown as 3-3-3.
        QTest::newRow("a 13th digit typed") << true << "1234567890123"
                                            << "1234  5678  9012";
        // Pasted in one piece, the same thirteen digits are refused as a whole and the field stays
        // empty, so a number cut short is never shown.
        QTest::newRow("13 digits pasted") << false << "1234567890123"
                                          << "";
        // The groups already appear while typing: the fourth digit opens the second group after
        // two spaces.
        QTest::newRow("grouping as typed") << true << "8001"
                                           << "800  1";
    }

    void editRule()
    {
        QFETCH(bool, typed);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QPointer<JoinMeeting> d = open();
        // keyClicks() sends one key event per character, so the rule runs after each of them;
        // insert() brings the whole text in a single edit, as pasting does.
        if (typed)
            QTest::keyClicks(numberEdit(d), input);
        else
            numberEdit(d)->insert(input);
        QCOMPARE(combo(d)->currentText(), shown);
        // The number handed on is the shown text without its spaces: "800  1" has to give "8001".
        QCOMPARE(d->meetingNumber(), QString(shown).remove(' '));
    }

    void typingInsideKeepsTheCursorOnTheDigits()
    {
        QPointer<JoinMeeting> d = open();
        QTest::keyClicks(numberEdit(d), QStringLiteral("80010010"));
        // Eight digits are grouped 3-3-2, which leaves room to type a further digit inside the
        // number.
        QCOMPARE(combo(d)->currentText(), QStringLiteral("800  100  10"));
        numberEdit(d)->setCursorPosition(3); // after "800"
        QTest::keyClicks(numberEdit(d), QStringLiteral("9"));
        // The digits are now 800910010. The 9 starts the second group and what followed it moves
        // one place to the right, across the gap.
        QCOMPARE(combo(d)->currentText(), QStringLiteral("800  910  010"));
        QTest::keyClicks(numberEdit(d), QStringLiteral("x7"));
        // The x is dropped and must not move the cursor. The 7 lands behind the 9 and makes
        // 8009710010, ten digits shown as 3-3-4.
        QCOMPARE(combo(d)->currentText(), QStringLiteral("800  971  0010"));
        // Three digits, two spaces and the two digits 97 make position 7. A cursor counted in
        // digits alone would stand at 5, inside the gap.
        QCOMPARE(numberEdit(d)->cursorPosition(), 7); // after the 7
    }

    void constructorNumberAndNickname()
    {
        // A second, different nickname in the record, to show that the one stored in User.dat goes
        // first.
        baseValues->wmNickname = QStringLiteral("旧昵称");
        // Written before the dialog is opened, because the nickname is expected in the field as
        // soon as the dialog exists.
        writeUserDat({{"/USERINFO/NICKNAME", QStringLiteral("记住的昵称")}});
        QPointer<JoinMeeting> d = open(QStringLiteral("800100100"));
        QCOMPARE(combo(d)->currentText(), QStringLiteral("800  100  100"));
        QCOMPARE(nicknameEdit(d)->text(), QStringLiteral("记住的昵称"));
        QPointer<JoinMeeting> named = open(QString(), QStringLiteral("链接昵称"));
        // A nickname given to the constructor goes before the stored one, which is still in
        // User.dat here.
        QCOMPARE(nicknameEdit(named)->text(), QStringLiteral("链接昵称"));
        // Only letters, digits, underscore and CJK, at most 15.
        nicknameEdit(named)->clear();
        // The space and the hyphen are dropped, leaving "abc_" with four characters. The two
        // characters inserted next make six.
        QTest::keyClicks(nicknameEdit(named), QStringLiteral("a b-c_"));
        nicknameEdit(named)->insert(QStringLiteral("张三"));
        nicknameEdit(named)->insert(QStringLiteral("！"));
        // Nine of the thirteen digits fit, since six characters are already there and the limit is
        // 15. The text therefore ends in 9.
        QTest::keyClicks(nicknameEdit(named), QStringLiteral("1234567890123"));
        QCOMPARE(nicknameEdit(named)->text(), QStringLiteral("abc_张三123456789"));
    }

    // The captions above the two fields are tied to them: a screen reader reads the field as
    // labelled by its caption, and the nickname field is named by it.
    void captionsTiedToTheirFields()
    {
        QPointer<JoinMeeting> d = open(QStringLiteral("800100100"), QStringLiteral("访客甲"));
        const QPair<const char*, QWidget*> captions[] = {{"lblMeetingNo", combo(d)},
                                                         {"lblNickname", nicknameEdit(d)}};
        for (const auto& [label, field] : captions) {
            auto* caption = formWidget<QLabel*>(d, label);
            QCOMPARE(caption->buddy(), field);
            // The accessible relations are searched for the caption object itself, since a field
            // may have several of them and their order is not part of the check.
            bool labelled = false;
            for (const auto& relation :
                 QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label))
                labelled = labelled || relation.first->object() == caption;
            // Passing the label's name makes a failure tell which of the two captions is not tied
            // to its field.
            QVERIFY2(labelled, label);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(nicknameEdit(d))->text(QAccessible::Name),
                 QStringLiteral("您的昵称"));
    }

    // ---- history ---------------------------------------------------------------------

    void historyRowsNewestFirst()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // The entries are stored out of order on purpose: three days old, now, one day old. The
        // order found below can only come from the dialog's own sorting. The name of forty wide
        // characters is there to be too long for its row.
        writeUserDat(
            {{"/USERINFO/HISMEETLST", historyText({entry("800100200", "公开说明会", now.addDays(-3)),
                                                   entry("800100100", QString(40, QChar(0x4F1A)), now),
                                                   entry("800100300", "董事会预备会", now.addDays(-1))})}});
        QPointer<JoinMeeting> d = open();
        QStringList codes;
        for (const QJsonObject& e : d->historyList())
            codes << e.value("code").toString();
        QCOMPARE(codes, (QStringList{"800100100", "800100300", "800100200"}));
        QCOMPARE(combo(d)->count(), 4); // three entries and the clear row
        // Index 1 is the entry of one day ago, its code grouped for display while the stored code
        // has no spaces.
        QCOMPARE(combo(d)->itemText(1), QStringLiteral("800  100  300"));
        // The clear row has no item text, so choosing or measuring it by its text gives nothing.
        QCOMPARE(combo(d)->itemText(3), QString());
        auto* view = qobject_cast<QListWidget*>(combo(d)->view());
        QVERIFY(view);
        // Each history row is a widget with two labels, the name first and the grouped number
        // second. The cast above has to succeed, because itemWidget() belongs to QListWidget.
        const auto labels = view->itemWidget(view->item(0))->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 2);
        // The tool tip keeps the full name that the label has to cut off.
        QCOMPARE(labels.at(0)->toolTip(), QString(40, QChar(0x4F1A)));
        QVERIFY(labels.at(0)->text().endsWith(QChar(0x2026))); // elided
        QCOMPARE(labels.at(1)->text(), QStringLiteral("800  100  100"));
        // Choosing a row puts its grouped code into the field; the join sends the digits.
        combo(d)->setCurrentIndex(2);
        // Index 2 is the oldest entry after sorting, 800100200, though it was stored first.
        QCOMPARE(combo(d)->currentText(), QStringLiteral("800  100  200"));
        nicknameEdit(d)->setText(QStringLiteral("访客"));
        // Leaves the join without an answer, so the dialog does not run on to its end while the
        // request is being examined.
        Engine::scriptNoAnswer(Engine::Operation::JoinMeeting);
        joinButton(d)->click();
        // The click merely starts the request; this waits until the server has received it.
        QVERIFY(server.waitForRequestCount(1));
        QCOMPARE(requestsTo(server, kTokenPath).value(0).jsonBody().value("meetingCode").toString(),
                 QStringLiteral("800100200"));
    }

    void selectedHistoryRowShowsOnlyItsLabels()
    {
        // With the program's style sheet, the row chosen at opening must not paint its
        // item text (the grouped number) over the row's own labels.
        loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
        // The entry is from today, which is why the dialog opens with row 0 chosen.
        writeUserDat({{"/USERINFO/HISMEETLST",
                       historyText({entry("800100100", "项目周例会", QDateTime::currentDateTime())})}});
        QPointer<JoinMeeting> d = open();
        QCOMPARE(combo(d)->currentIndex(), 0);
        combo(d)->showPopup();
        auto* view = qobject_cast<QListWidget*>(combo(d)->view());
        QVERIFY(view);
        // A popup may take a moment to appear, and a row grabbed before that could have no proper
        // geometry.
        QTRY_VERIFY(view->isVisible());
        view->setCurrentRow(0);
        // With the row's own widget hidden, the picture holds just what the list itself paints. A
        // number drawn beneath the labels would now show.
        view->itemWidget(view->item(0))->hide();
        const QRect row = view->visualItemRect(view->item(0));
        QVERIFY(row.height() > 0);
        const QImage image = view->viewport()->grab(row).toImage();
        combo(d)->hidePopup();
        // The style sheet applies to the whole application. It is taken off before the remaining
        // comparison, because a failing QCOMPARE returns at once and would leave it on for later
        // tests.
        qApp->setStyleSheet(QString());
        // A corner pixel stands for the background. The row is expected to be one plain colour, so
        // any differing pixel counts as painted text.
        const QRgb background = image.pixel(1, 1);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += image.pixel(x, y) != background;
        QCOMPARE(painted, 0);
    }

    // Two rows on either side of the day's change: an entry from today fills the field, one from
    // yesterday leaves it empty.
    void todaysEntryPreselected_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("today") << 0 << "800  100  100";
        QTest::newRow("yesterday") << 1 << "";
    }

    void todaysEntryPreselected()
    {
        QFETCH(int, daysAgo);
        QFETCH(QString, shown);
        // Noon, so that "days ago" is a whole calendar day whatever the time of the run.
        const QDateTime when(QDate::currentDate().addDays(-daysAgo), QTime(12, 0));
        // The second entry is two days older than the first, so it is never from today and cannot
        // be the one chosen.
        writeUserDat(
            {{"/USERINFO/HISMEETLST", historyText({entry("800100100", "项目周例会", when),
                                                   entry("800100200", "公开说明会", when.addDays(-2))})}});
        QPointer<JoinMeeting> d = open();
        // For yesterday the field stays empty although the list has rows, so having a history is
        // not enough to fill in a number.
        QCOMPARE(combo(d)->currentText(), shown);
        QCOMPARE(d->meetingNumber(), QString(shown).remove(' '));
    }

    void unusableHistoryGivesNoRows_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("not JSON") << "history-not-json.txt";
        QTest::newRow("no list") << "history-no-list.json";
    }

    void unusableHistoryGivesNoRows()
    {
        QFETCH(QString, fixture);
        writeUserDat({{"/USERINFO/HISMEETLST", readFixture(fixture)}});
        QPointer<JoinMeeting> d = open();
        // Not even the clear row is there; it appears only together with at least one entry.
        QCOMPARE(combo(d)->count(), 0);
        QCOMPARE(combo(d)->currentText(), QString());
        QVERIFY(d->historyList().isEmpty());
    }

    void entriesThatAreNoObjectsAreSkipped()
    {
        writeUserDat({{"/USERINFO/HISMEETLST", readFixture("history-odd-entries.json")}});
        QPointer<JoinMeeting> d = open();
        QCOMPARE(d->historyList().size(), 1);
        // The one usable entry and the clear row. An odd entry is passed over without spoiling the
        // rest of the list.
        QCOMPARE(combo(d)->count(), 2);
    }

    void clearingStoresEmptyHistory()
    {
        writeUserDat({{"/USERINFO/HISMEETLST",
                       historyText({entry("800100100", "项目周例会", QDateTime::currentDateTime())})}});
        QPointer<JoinMeeting> d = open();
        // With one entry stored, row 0 is the entry and row 1 the clear row.
        auto* view = qobject_cast<QListWidget*>(combo(d)->view());
        auto* link =
            view->itemWidget(view->item(1))->findChild<QLabel*>(QStringLiteral("leftSpaceBlueQLabel"));
        QVERIFY(link);
        QVERIFY(link->text().contains(QStringLiteral("清空记录")));
        // A link with another name must change nothing; without this step a handler that ignored
        // the link's name would pass as well.
        emit link->linkActivated(QStringLiteral("somethingElse"));
        QCOMPARE(combo(d)->count(), 2);
        emit link->linkActivated(QStringLiteral("clearMeetingHis"));
        QCOMPARE(combo(d)->count(), 0);
        QVERIFY(d->historyList().isEmpty());
        // The key stays in User.dat with an empty text. isValid() on the next line tells this from
        // a key that was removed.
        QCOMPARE(userDat("/USERINFO/HISMEETLST").toString(), QString());
        QVERIFY(userDat("/USERINFO/HISMEETLST").isValid());
        // The first dialog goes before the second is opened, so the second has to read its history
        // from the file again.
        delete d;
        QPointer<JoinMeeting> next = open();
        QCOMPARE(combo(next)->count(), 0);
    }

    // What a completed join leaves in the history: one entry per meeting, newest first,
    // at most five.
    void historyAfterJoin_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first join") << QStringList() << "800100100" << QStringList{"800100100"};
        // The meeting stands last and is moved to the front. The other two keep their order, and
        // no second entry appears.
        QTest::newRow("same meeting again")
            << QStringList{"800100200", "800100300", "800100100"} << "800100100"
            << QStringList{"800100100", "800100200", "800100300"};
        // The list is full with five. The new meeting goes to the front and 800300100, the oldest,
        // drops out.
        QTest::newRow("sixth pushes out the oldest")
            << QStringList{"800100200", "800100300", "800100400", "800100500", "800300100"} << "800100100"
            << QStringList{"800100100", "800100200", "800100300", "800100400", "800100500"};
    }

    void historyAfterJoin()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, joined);
        QFETCH(QStringList, after);
        QJsonArray list;
        // Ten days back, so no stored entry is from today and all of them are older than the join
        // made here.
        const QDateTime old = QDateTime::currentDateTime().addDays(-10);
        // Each entry is a minute older than the one before it, which makes the order of the test
        // data the order from newest to oldest.
        for (int i = 0; i < before.size(); ++i)
            list.append(entry(before.at(i), QStringLiteral("会议%1").arg(i), old.addSecs(-60 * i)));
        if (!before.isEmpty())
            writeUserDat({{"/USERINFO/HISMEETLST", historyText(list)}});
        // Taken before the join starts, as the lower limit for the time that the new entry must
        // have.
        const QString startedAt = timeText(QDateTime::currentDateTime());

        QPointer<JoinMeeting> d = guestJoin(joined);
        // Attached after the click but before the event loop runs again, so no answer can have
        // come in between. The spies live on after the dialog and keep their counts once it is
        // deleted.
        QSignalSpy finished(d.data(), &JoinMeeting::joinMeetingFinishSignal);
        QSignalSpy accepted(d.data(), &QDialog::accepted);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(accepted.count(), 1);
        const QJsonArray stored = storedHistory();
        QCOMPARE(codesOf(stored), after);
        const QJsonObject first = stored.first().toObject();
        QCOMPARE(first.value("name").toString(), QStringLiteral("项目周例会"));
        // A comparison of texts, which is enough because both have the same fixed-width form. The
        // length check after it makes sure that form was used.
        QVERIFY(first.value("time").toString() >= startedAt);
        QCOMPARE(first.value("time").toString().size(), 17);
        QCOMPARE(baseValues->joinMeetingCode, joined);
        // The nickname is remembered together with the join, which constructorNumberAndNickname
        // shows being read back.
        QCOMPARE(userDat("/USERINFO/NICKNAME").toString(), QStringLiteral("访客甲"));
    }

    void joinWithoutMeetingNameAddsNoEntry()
    {
        // An empty meeting name in the token result. The join itself still goes through, as the
        // single JoinMeeting call shows; just the history entry is left out, while the nickname is
        // still stored.
        routeToken(server, 1, QString());
        QPointer<JoinMeeting> d = guestJoin();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(Engine::callCount("JoinMeeting"), 1);
        QVERIFY(storedHistory().isEmpty());
        QCOMPARE(userDat("/USERINFO/NICKNAME").toString(), QStringLiteral("访客甲"));
    }

    // ---- the join request ------------------------------------------------------------

    void joinChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no number") << ""
                                   << "访客" << QStringLiteral("请输入会议号");
        // Eight and ten digits lie on either side of the nine used in the other tests, so a rule
        // that is off by one fails in one of the two rows.
        QTest::newRow("eight digits") << "80010010"
                                      << "访客" << QStringLiteral("当前会议号无效");
        QTest::newRow("ten digits") << "8001001001"
                                    << "访客" << QStringLiteral("当前会议号无效");
        QTest::newRow("no nickname") << "800100100"
                                     << "" << QStringLiteral("请输入您的昵称");
    }

    void joinChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, nickname);
        QFETCH(QString, toast);
        QPointer<JoinMeeting> d = open(number);
        // Set after opening, so the "no nickname" row has an empty field whatever the constructor
        // has put there.
        nicknameEdit(d)->setText(nickname);
        joinButton(d)->click();
        // Compared without waiting: the checks run within the click and need no answer from the
        // server.
        QCOMPARE(toastTexts(d), QStringList{toast});
        QVERIFY(!d->busyOverlay()->isSpinning());
        // Gives a request that was wrongly started the time to arrive; without the pause the count
        // could be 0 just because nothing had been delivered yet.
        QTest::qWait(50);
        QCOMPARE(server.requestCount(), 0);
    }

    // A guest: meeting token, SDK initialised and signed in, then the join with the
    // dialog's settings; the settings are remembered.
    void guestJoinsWithSettings()
    {
        // Reading has to take "TRUE" in capitals for on. After the join both settings are written
        // as "True", whatever form they had before.
        writeUserDat({{"/MEETINGINFO/MICON", "false"}, {"/MEETINGINFO/CAMERAON", "TRUE"}});
        // A leftover link with another number. The press must drop it and join with the number in
        // the field, 800100100.
        baseValues->appParameters.insert(QStringLiteral("meetingCode"), QStringLiteral("800100999"));
        QPointer<JoinMeeting> d = open(QStringLiteral("800100100"), QStringLiteral("访客甲"));
        QVERIFY(!formWidget<QCheckBox*>(d, "chkBoxOpenMic")->isChecked());
        QVERIFY(formWidget<QCheckBox*>(d, "chkBoxOpenCamera")->isChecked());
        // The box starts unchecked from the stored "false", so this click switches the microphone
        // on. The join record and User.dat must both show the new state.
        formWidget<QCheckBox*>(d, "chkBoxOpenMic")->click();
        joinButton(d)->click();
        QVERIFY(baseValues->appParameters.isEmpty());
        QVERIFY(d->busyOverlay()->isSpinning());
        QTRY_VERIFY(d.isNull());
        const QJsonObject token = requestsTo(server, kTokenPath).value(0).jsonBody();
        QCOMPARE(token.value("accountType").toString(), QStringLiteral("2"));
        QCOMPARE(token.value("serialNo").toString(), QStringLiteral("serial-0001"));
        QCOMPARE(token.value("meetingCode").toString(), QStringLiteral("800100100"));
        QCOMPARE(token.value("nickName").toString(), QStringLiteral("访客甲"));
        // A guest who has not been asked for a phone number sends neither field, rather than empty
        // ones.
        QVERIFY(!token.contains("telephone") && !token.contains("verifyCode"));
        // The order is part of the rule: the SDK is initialised and signed in with the token's
        // data before it is asked to join.
        QCOMPARE(sdkSteps(), (QStringList{"Initialize", "Login", "JoinMeeting"}));
        const Engine::JoinRecord join = Engine::lastJoinRecord();
        QCOMPARE(join.meetingCode, QStringLiteral("800100100"));
        QCOMPARE(join.nickname, QStringLiteral("访客甲"));
        QVERIFY(join.micOn);
        QVERIFY(join.cameraOn);
        // The address comes from the token result; the summary route would give a different one,
        // ending in j/2.
        QCOMPARE(join.joinUrl, QStringLiteral("https://meeting.example/j/1"));
        QCOMPARE(userDat("/MEETINGINFO/MICON").toString(), QStringLiteral("True"));
        QCOMPARE(userDat("/MEETINGINFO/CAMERAON").toString(), QStringLiteral("True"));
        QCOMPARE(WeMeetManager::instance()->status(), int(WeMeetInMeeting));
    }

    void guestTokenOutcomes_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("loginStatus");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << true << 1 << QStringLiteral("该会议仅限企业内部成员参加");
        QTest::newRow("unknown status") << false << 5 << QStringLiteral("暂时无法入会，请稍后重试");
    }

    void guestTokenOutcomes()
    {
        QFETCH(bool, refused);
        QFETCH(int, loginStatus);
        QFETCH(QString, toast);
        // The refusal carries the toast's own text, so this row checks that the server's words are
        // shown as they are. The other row succeeds as a request and gets a text from the dialog.
        if (refused)
            server.setRoute("POST", kTokenPath, ScriptedResponse::failure("2014", toast));
        else
            routeToken(server, loginStatus);
        QPointer<JoinMeeting> d = guestJoin();
        QTRY_COMPARE(toastTexts(d), QStringList{toast});
        QVERIFY(!d->busyOverlay()->isSpinning());
        QVERIFY(d->isEnabled());
        // Both outcomes stop before the SDK is touched, so there is nothing to undo and the guest
        // can press again.
        QCOMPARE(Engine::callCount("Initialize"), 0);
    }

    void sdkSignInFailure()
    {
        // Scripted before the click, since the sign-in follows the token without a further step by
        // the test.
        Engine::scriptResult(Engine::Operation::Login, 1003, QStringLiteral("idToken无效"));
        QPointer<JoinMeeting> d = guestJoin();
        QTRY_COMPARE(toastTexts(d), QStringList{QStringLiteral("加入会议失败，请重试！")});
        QVERIFY(!d->busyOverlay()->isSpinning());
        // A failed sign-in must end the chain: the join is never asked for, and the dialog stays
        // with its toast.
        QCOMPARE(Engine::callCount("JoinMeeting"), 0);
    }

    void sdkErrorStopsWaiting()
    {
        // Keeps the join open, so that the error raised below meets a dialog that is still
        // waiting.
        Engine::scriptNoAnswer(Engine::Operation::JoinMeeting);
        QPointer<JoinMeeting> d = guestJoin();
        // The error has to come after the join has reached the engine, or it would hit an earlier
        // step and test something else.
        QTRY_COMPARE(Engine::callCount("JoinMeeting"), 1);
        QVERIFY(Engine::raiseSdkError(5, QStringLiteral("网络异常")));
        QTRY_COMPARE(toastTexts(d), QStringList{QStringLiteral("入会失败，请重试！")});
        QVERIFY(!d->busyOverlay()->isSpinning());
    }

    // A join the SDK never answers: the repeating 10 s timer gives the dialog back.
    void unansweredJoinGivesDialogBack()
    {
        Engine::scriptNoAnswer(Engine::Operation::JoinMeeting);
        QPointer<JoinMeeting> d = guestJoin();
        QTRY_COMPARE(Engine::callCount("JoinMeeting"), 1);
        // The timer is there only while a join is pending; refusedJoinKeepsSignedInUser expects
        // none after an answer.
        QTimer* timer = d->waitTimer();
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 10000);
        QVERIFY(!timer->isSingleShot());
        QVERIFY(timer->isActive());
        QVERIFY(d->busyOverlay()->isSpinning());
        QCOMPARE(d->busyOverlay()->tips(), QStringLiteral("正在入会..."));
        d->stopWaitingSlot(); // what the timer's tick runs
        QVERIFY(!d->busyOverlay()->isSpinning());
        QVERIFY(d->isEnabled());
        // Giving the dialog back does not stop the timer. It repeats, and the join is still
        // unanswered, so an answer may yet come.
        QVERIFY(timer->isActive());
        QVERIFY(d->isVisible());
    }

    void refusedJoinEndsTheDialog()
    {
        // A refusal by the engine, unlike the errors above, ends a guest's dialog once the reason
        // has been read.
        Engine::scriptResult(Engine::Operation::JoinMeeting, 3001, QStringLiteral("会议已结束"));
        QPointer<JoinMeeting> d = open(QStringLiteral("800100100"), QStringLiteral("访客甲"));
        // The guest is told why before the dialog goes.
        auto answer = answerNextModal([](QWidget* w) { clickModalButton(w, "defaultQPushButton"); });
        joinButton(d)->click();
        // The spies come after the click, but before the engine's refusal, which needs the token
        // answer and thus the event loop.
        QSignalSpy finished(d.data(), &JoinMeeting::joinMeetingFinishSignal);
        QSignalSpy accepted(d.data(), &QDialog::accepted);
        QTRY_VERIFY(d.isNull());
        QVERIFY(answer->answered);
        QCOMPARE(answer->className, QStringLiteral("TwoBtnDlg"));
        QCOMPARE(answer->message, QStringLiteral("会议已结束"));
        // The dialog finishes and is accepted although the join was refused, so these signals tell
        // that it has ended and not that the meeting was entered.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(accepted.count(), 1);
        // Waited for, because the dialog may be gone before the sign-out reaches the engine.
        QTRY_COMPARE(Engine::callCount("Logout"), 1); // a guest is signed out again
        QVERIFY(storedHistory().isEmpty());
    }

    void refusedJoinKeepsSignedInUser_data()
    {
        // What the engine said, and what the user reads.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a sentence") << QStringLiteral("会议已结束") << QStringLiteral("会议已结束");
        // The marker in front is cut off and the sentence behind it is shown.
        QTest::newRow("an error marker")
            << QStringLiteral("error:会议不存在") << QStringLiteral("会议不存在");
        QTest::newRow("a network error name")
            << QStringLiteral("UnknownServerError") << QStringLiteral("服务器暂时无法处理请求，请稍后重试");
        // Goes the same way as the marker row: cutting the marker leaves a text that can be read.
        QTest::newRow("the time-out") << QStringLiteral("error:请求超时") << QStringLiteral("请求超时");
        QTest::newRow("no words at all") << QString() << QStringLiteral("入会失败，请稍后重试");
        // A bare identifier is not shown to the user. It gets the same general text as an empty
        // message.
        QTest::newRow("an identifier")
            << QStringLiteral("SDK_ERR_WRONG_STATE") << QStringLiteral("入会失败，请稍后重试");
    }

    void refusedJoinKeepsSignedInUser()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        signIn();
        routeSummary(server, QStringLiteral("快速会议"));
        // Comes after signIn(), which resets the engine.
        Engine::scriptResult(Engine::Operation::JoinMeeting, 3001, message);
        QPointer<JoinMeeting> d = open(QStringLiteral("800100100"));
        QSignalSpy finished(d.data(), &JoinMeeting::joinMeetingFinishSignal);
        joinButton(d)->click();
        QTRY_COMPARE(toastTexts(d), QStringList{shown});
        QVERIFY(!d->busyOverlay()->isSpinning());
        // The answer has ended the wait, so the timer must be gone; a tick left over could
        // otherwise disturb the next attempt.
        QVERIFY(!d->waitTimer());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(Engine::callCount("Logout"), 0);
        // Back to signed in rather than signed out, so the user can correct the number and join
        // again from the same dialog.
        QCOMPARE(WeMeetManager::instance()->status(), int(WeMeetSignedIn));
    }

    // ---- closing ---------------------------------------------------------------------

    void closing_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("joining");
        QTest::addColumn<bool>("escape");
        // The rows differ in who closes the dialog, whether a join is pending and by which key or
        // button. Escape must do all that the close button does.
        QTest::newRow("guest while joining") << false << true << false;
        QTest::newRow("guest while joining, Escape") << false << true << true;
        QTest::newRow("signed in while joining") << true << true << false;
        QTest::newRow("guest, idle") << false << false << false;
    }

    void closing()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, joining);
        QFETCH(bool, escape);
        if (signedIn) {
            signIn();
            routeSummary(server, QStringLiteral("快速会议"));
        }
        // Unanswered on purpose, so the manager stays in the joining state until the dialog is
        // closed. It follows signIn() because that resets the engine.
        Engine::scriptNoAnswer(Engine::Operation::JoinMeeting);
        QPointer<JoinMeeting> d = open(QStringLiteral("800100100"), QStringLiteral("访客甲"));
        QSignalSpy finished(d.data(), &JoinMeeting::joinMeetingFinishSignal);
        QSignalSpy accepted(d.data(), &QDialog::accepted);
        WeMeetManager* wm = WeMeetManager::instance();
        // For the idle row, where closing must leave the manager's status as it was.
        const int statusBefore = wm->status();
        if (joining) {
            joinButton(d)->click();
            // Waits until the join is under way; closing any sooner would cut off the token or
            // summary request instead.
            QTRY_COMPARE(wm->status(), int(WeMeetJoining));
            QCOMPARE(baseValues->currentMeetingCode, QStringLiteral("800100100"));
            // Ends the waiting state as the timer's tick would, so the dialog takes the close
            // button or Escape again while the join is still pending.
            d->stopWaitingSlot();
        }
        // The sign-outs are counted as a difference, so calls made before the closing do not
        // matter.
        const int logoutsBefore = Engine::callCount("Logout");
        if (escape)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            formWidget<QPushButton*>(d, "pBtnClose")->click();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(accepted.count(), 1);
        // Only a guest with a pending join is signed out and reports a finish. For "signed in
        // while joining" the expected status is WeMeetSignedIn, with no finish signal and no
        // Logout.
        const bool guestLeavesJoin = joining && !signedIn;
        if (joining) {
            // Back to signed in; a guest is then signed out as well.
            QTRY_COMPARE(wm->status(), int(guestLeavesJoin ? WeMeetInitialized : WeMeetSignedIn));
            // The code set at the start of the join is cleared again, so nothing takes the
            // abandoned meeting for the current one.
            QVERIFY(baseValues->currentMeetingCode.isEmpty());
        } else {
            QCOMPARE(wm->status(), statusBefore);
        }
        QCOMPARE(finished.count(), guestLeavesJoin ? 1 : 0);
        QTRY_COMPARE(Engine::callCount("Logout") - logoutsBefore, guestLeavesJoin ? 1 : 0);
    }

    void waitingRoomAdmission()
    {
        // Has to be set before the join, as the engine decides on the waiting room when the
        // request comes in.
        Engine::setWaitingRoom(QStringLiteral("800100100"));
        QPointer<JoinMeeting> d = guestJoin();
        QSignalSpy finished(d.data(), &JoinMeeting::joinMeetingFinishSignal);
        // The dialog must outlast the waiting room: the join counts as complete when the guest is
        // admitted, and the history entry is expected after that.
        QTRY_COMPARE(Engine::engineState(), QStringLiteral("waitingRoom"));
        QVERIFY(Engine::admitFromWaitingRoom());
        QTRY_VERIFY(d.isNull());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(codesOf(storedHistory()), QStringList{"800100100"});
    }

    void forcedSignOutEndsTheDialog()
    {
        signIn();
        // No number and no join: being signed out by the engine ends even an idle dialog.
        QPointer<JoinMeeting> d = open();
        QSignalSpy finished(d.data(), &JoinMeeting::joinMeetingFinishSignal);
        QVERIFY(Engine::forceLogout(QStringLiteral("您的账号已在其他设备登录")));
        QTRY_VERIFY(d.isNull());
        QCOMPARE(finished.count(), 1);
    }

    // ---- signed in: the admission checks ---------------------------------------------

    void signedInAdmission_data()
    {
        // Type and approval together decide the way. asksApproval says whether the approval check
        // may be sent at all, which a successful join alone would not reveal.
        QTest::addColumn<QString>("meetingType");
        QTest::addColumn<bool>("summaryFails");
        QTest::addColumn<QString>("approval");
        QTest::addColumn<bool>("asksApproval");
        QTest::addColumn<QString>("page"); // empty: joined at once
        QTest::newRow("quick meeting joins") << "快速会议" << false << "" << false << QString();
        // A failing summary is no obstacle: the join goes ahead, and without a summary no approval
        // is asked. The type in this row is not used, because its route is never set.
        QTest::newRow("summary fails, joins anyway") << "活动系统" << true << "" << false << QString();
        QTest::newRow("activity admitted") << "活动系统" << false << "" << true << QString();
        // The two page rows use different codes and meeting types, and each expects the page that
        // belongs to its code, though the answer always holds both.
        QTest::newRow("activity, registration 005")
            << "活动系统" << false << "005" << true << registrationPage();
        QTest::newRow("scheduled, commitment 030")
            << "预约会议" << false << "030" << true << commitmentPage();
    }

    void signedInAdmission()
    {
        QFETCH(QString, meetingType);
        QFETCH(bool, summaryFails);
        QFETCH(QString, approval);
        QFETCH(bool, asksApproval);
        QFETCH(QString, page);
        signIn();
        if (summaryFails)
            server.setRoute("GET", kSummaryPath,
                            ScriptedResponse::failure("2001", QStringLiteral("会议不存在")));
        else
            routeSummary(server, meetingType);
        // Set in every row, also where no check is expected, so an unwanted check would be
        // answered and then caught by the comparison of asksApproval.
        routeApproval(server, approval);
        QPointer<JoinMeeting> d = open(QStringLiteral("800200100"));
        // The name comes from the signed-in user's record, since the dialog was opened without
        // one.
        QCOMPARE(nicknameEdit(d)->text(), QStringLiteral("张伟"));
        joinButton(d)->click();
        QVERIFY(d->busyOverlay()->isSpinning());
        if (page.isEmpty()) {
            QTRY_VERIFY(d.isNull());
            QCOMPARE(Engine::lastJoinRecord().meetingCode, QStringLiteral("800200100"));
            QCOMPARE(Engine::lastJoinRecord().nickname, QStringLiteral("张伟"));
        } else {
            QTRY_VERIFY(visibleTopLevel<ActivityApprove>());
            ActivityApprove* approve = visibleTopLevel<ActivityApprove>();
            QCOMPARE(approve->pageUrl(), page);
            // The approval screen takes the dialog's place, so it opens at the same position.
            QCOMPARE(approve->pos(), d->pos());
            QVERIFY(!d->busyOverlay()->isSpinning());
            // While the approval is open nothing has been joined yet, and the dialog waits without
            // its spinner.
            QCOMPARE(Engine::callCount("JoinMeeting"), 0);
            // Passed on the phone: the SDK is signed in again and the chain runs once more.
            routeApproval(server, QString());
            // Stands in for the phone steps and the press on the approval screen, which has tests
            // of its own.
            emit approve->sendWmSdkInitSignal();
            QTRY_VERIFY(d.isNull());
            // One call, because signIn() cleared the earlier one. It is the sign-in made again
            // after the approval.
            QCOMPARE(Engine::callCount("Login"), 1);
            // The chain starts over from the summary, so that is asked for twice: once for the
            // press and once after the approval.
            QCOMPARE(requestsTo(server, kSummaryPath).size(), 2);
        }
        QCOMPARE(requestsTo(server, kSummaryPath).value(0).queryValue("meetingCode"),
                 QStringLiteral("800200100"));
        const QList<RecordedRequest> checks = requestsTo(server, kApprovePath);
        // Holds in both directions: the check is made where it is expected, and not made for a
        // quick meeting or after a failed summary.
        QCOMPARE(!checks.isEmpty(), asksApproval);
        if (asksApproval) {
            const QJsonObject body = checks.first().jsonBody();
            QCOMPARE(body.value("meetingId").toString(), QStringLiteral("m-2001"));
            QCOMPARE(body.value("telephone").toString(), QStringLiteral("13800000001"));
            QCOMPARE(body.value("mobileCountryCode").toString(), QStringLiteral("+86"));
        }
        // A signed-in user never goes through the guest's token request.
        QVERIFY(requestsTo(server, kTokenPath).isEmpty());
    }

    void signedInNotices_data()
    {
        QTest::addColumn<QString>("approval");
        QTest::addColumn<QString>("notice");
        // These refusals open no page with a code to scan; the user gets a notice and is back at
        // the dialog.
        QTest::newRow("not on the list")
            << "010" << QStringLiteral("当前手机号/账号未在参会名单，无法加入会议！");
        QTest::newRow("expired") << "111" << QStringLiteral("当前会议号已失效！");
        // A code the dialog does not know falls to a general text, so a new code from the server
        // still gives the user an answer.
        QTest::newRow("unknown code") << "999" << QStringLiteral("入会认证失败！");
    }

    void signedInNotices()
    {
        QFETCH(QString, approval);
        QFETCH(QString, notice);
        signIn();
        routeSummary(server, QStringLiteral("活动系统"));
        routeApproval(server, approval);
        QPointer<JoinMeeting> d = open(QStringLiteral("800200100"));
        // Prepared before the click, as the notice is modal and would hold up the test until
        // something closes it.
        auto answer = acceptNextModal();
        joinButton(d)->click();
        QTRY_VERIFY(answer->answered);
        QCOMPARE(answer->message, notice);
        // Unlike a guest's refused join, the dialog stays open for another number.
        QVERIFY(!d.isNull());
        QVERIFY(!d->busyOverlay()->isSpinning());
        QCOMPARE(Engine::callCount("JoinMeeting"), 0);
    }

    // ---- guests whose meeting wants more -----------------------------------------------

    void guestPhoneVerification()
    {
        // Replaces the status 1 set in init(), so the guest is sent to the phone number first.
        routeToken(server, 2);
        QPointer<JoinMeeting> d = guestJoin(QStringLiteral("800200100"));
        QTRY_VERIFY(visibleTopLevel<PhoneNumberVerify>());
        QPointer<PhoneNumberVerify> verify = visibleTopLevel<PhoneNumberVerify>();
        QCOMPARE(verify->pos(), d->pos());
        QVERIFY(!d->busyOverlay()->isSpinning());
        // The SDK must stay untouched until the phone number is verified.
        QCOMPARE(Engine::callCount("Initialize"), 0);

        // Registration still open: the approval screen for the number verified there.
        emit verify->sendActivityApproveSignal(registrationPage(), QStringLiteral("13800000001"),
                                               QStringLiteral("+86"));
        QTRY_VERIFY(visibleTopLevel<ActivityApprove>());
        ActivityApprove* approve = visibleTopLevel<ActivityApprove>();
        QCOMPARE(approve->pageUrl(), registrationPage());
        // The approval screen is the second one in a row: its signal has to reach the dialog
        // behind the phone screen and start the join there.
        emit approve->sendWmSdkInitSignal();
        QTRY_VERIFY(d.isNull());
        // The whole sequence happens once and only now, after both screens, which shows that
        // neither of them started it early.
        QCOMPARE(sdkSteps(), (QStringList{"Initialize", "Login", "JoinMeeting"}));
        QCOMPARE(Engine::lastJoinRecord().meetingCode, QStringLiteral("800200100"));
    }

    void guestVerifiedJoinsAtOnce()
    {
        routeToken(server, 2);
        QPointer<JoinMeeting> d = guestJoin(QStringLiteral("800200100"));
        QTRY_VERIFY(visibleTopLevel<PhoneNumberVerify>());
        // The short way, without an approval screen: the verification itself hands the join back
        // to the dialog.
        emit visibleTopLevel<PhoneNumberVerify>()->sendWmSdkInitSignal();
        // Checked with no waiting, so the dialog has to react while the signal is being emitted.
        QVERIFY(d->busyOverlay()->isSpinning());
        QTRY_VERIFY(d.isNull());
        QCOMPARE(Engine::callCount("JoinMeeting"), 1);
    }

    // A meeting link: the token is asked for with the link's phone at once.
    void linkJoin()
    {
        // A link with a number from another region, to show that its country code is carried
        // through and not replaced by +86.
        baseValues->appParameters = {{QStringLiteral("meetingCode"), QStringLiteral("800200100")},
                                     {QStringLiteral("phone"), QStringLiteral("91234567")},
                                     {QStringLiteral("mobileCountryCode"), QStringLiteral("+852")}};
        routeToken(server, 2);
        QPointer<JoinMeeting> d = open(QStringLiteral("800200100"), QStringLiteral("链接访客"));
        // Called directly in place of the link's signal; no button is pressed in this case.
        d->linkJoinMeetingSlot();
        // The parameters are used up by the slot, so a later join by the button cannot pick up the
        // old link.
        QVERIFY(baseValues->appParameters.isEmpty());
        QCOMPARE(d->busyOverlay()->tips(), QStringLiteral("正在登录云会议..."));
        QTRY_VERIFY(visibleTopLevel<PhoneNumberVerify>());
        const QJsonObject token = requestsTo(server, kTokenPath).value(0).jsonBody();
        QCOMPARE(token.value("nickName").toString(), QStringLiteral("链接访客"));
        // The phone goes out with the first token request. In guestJoinsWithSettings, which has no
        // phone, the field is missing.
        QCOMPARE(token.value("telephone").toString(), QStringLiteral("91234567"));
        QCOMPARE(token.value("mobileCountryCode").toString(), QStringLiteral("+852"));
        PhoneNumberVerify* verify = visibleTopLevel<PhoneNumberVerify>();
        // The link's phone is filled in on the verification screen as well. The code loses its
        // plus sign there: "+852" is shown as "852".
        QCOMPARE(verify->findChild<QLineEdit*>(QStringLiteral("noBorderQLineEdit"))->text(),
                 QStringLiteral("852"));
        QCOMPARE(verify->findChild<QLineEdit*>(QStringLiteral("underlinePaddingQLineEdit"))->text(),
                 QStringLiteral("91234567"));
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestJoinMeeting>(argc, argv);
}

#include "tst_joinmeeting.moc"
