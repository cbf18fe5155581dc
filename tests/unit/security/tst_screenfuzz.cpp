// Random and mutated service answers fed straight into the screens' result slots and into
// the parsers they use. Whatever arrives (wrong types, huge numbers, deep nesting, cut-off
// text), nothing may crash or stall; the seed is fixed so a failure can be replayed.
#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include "activityapprove.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "basevalues.h"
#include "enginecontrol.h"
#include "homescreen.h"
#include "invitetext.h"
#include "joinmeeting.h"
#include "phonenumberpatch.h"
#include "phonenumberverify.h"
#include "schedulemeeting.h"
#include "wemeetmanager.h"

namespace {

// Keys the screens read, so that generated objects reach the code behind them.
const char* const kKeys[] = {"list",
                             "meetingCode",
                             "meetingId",
                             "meetingType",
                             "subject",
                             "startTime",
                             "endTime",
                             "joinUrl",
                             "currentHosts",
                             "userId",
                             "guests",
                             "guestName",
                             "phone",
                             "phoneNumber",
                             "mobileCountryCode",
                             "name",
                             "nickName",
                             "password",
                             "settings",
                             "liveConfig",
                             "livePassword",
                             "liveSubject",
                             "liveSummary",
                             "autoRecordType",
                             "recordType",
                             "id",
                             "time",
                             "code",
                             "host_name",
                             "meeting_code",
                             "meeting_url",
                             "begin_time",
                             "end_time",
                             "meetingName",
                             "personName",
                             "telephone",
                             "needPassword",
                             "enableLive",
                             "enableWaitingRoom",
                             "muteEnableJoin",
                             "allowInBeforeHost",
                             "onlineAddress",
                             "rootNum",
                             "result",
                             "activityShortUrl",
                             "signatureUrl",
                             "signatureId",
                             "status",
                             "approveStatus",
                             "hosts"};

// Builds inputs from one seeded generator: text() and value() supply the pieces, json() makes a
// document of them and may damage it, and result() wraps that as an answer. Each draw moves the
// generator on, so adding or removing one changes every input after it for the same seed.
class Fuzzer {
public:
    explicit Fuzzer(quint32 seed) : m_gen(seed) {}

    // Gives 0 to n - 1. n must be positive, since a negative one would turn into a huge unsigned
    // bound; callers that pass a size check for empty first.
    int below(int n) { return int(m_gen.bounded(quint32(n))); }

    QString text()
    {
        switch (below(12)) {
        case 0: return QString();
        // The shift of 0 to 63 bits spreads the numbers over all magnitudes: shifted by 60, only 0
        // to 15 remain. Unshifted, the top bit can make the number negative.
        case 1: return QString::number(qint64(m_gen.generate64() >> below(64)));
        case 2: return QStringLiteral("-1");
        // Too many digits for a 64-bit integer, so a conversion to one fails.
        case 3: return QStringLiteral("99999999999999999999999");
        // Up to 799 copies of one Chinese character, to strain layouts and length limits. Zero
        // copies are possible too.
        case 4: return QString(below(800), QChar(0x4e00 + below(200)));
        // Has the shape of a date and time, but neither the day nor the time exists.
        case 5: return QStringLiteral("2024-02-30 25:61");
        case 6: return QStringLiteral("file:///etc/passwd");
        // An encoded null character, an invalid escape and the separators of a query, for code
        // that decodes or splits links.
        case 7: return QStringLiteral("%00%ZZ&=?#");
        // A time within 100000 seconds of now, a little over a day either way, so that comparisons
        // with the current time go both ways.
        case 8: return QString::number(QDateTime::currentSecsSinceEpoch() + below(200000) - 100000);
        case 9: return QStringLiteral("900100200");
        case 10: return QString(QChar(0xd800)); // a lone surrogate
        default: return QStringLiteral("true");
        }
    }

    QJsonValue value(int depth)
    {
        // At depth 0 only kinds 0 to 4 remain, which are null, bool, number and text. That is what
        // ends the recursion.
        const int kind = depth <= 0 ? below(5) : below(8);
        switch (kind) {
        case 0: return QJsonValue();
        case 1: return m_gen.bounded(2u) == 1;
        case 2: {
            // Includes one more than the largest 32-bit int, values beyond every integer type, and
            // 2^53 + 1, which a double cannot hold and rounds to 2^53.
            static const double numbers[] = {0, -1, 1, 1e300, -1e300, 0.5, 2147483648.0, 9007199254740993.0};
            return numbers[below(8)];
        }
        case 3:
        case 4: return text();
        case 5: {
            QJsonArray array;
            // One array in four may have up to 39 elements, the others have at most three, which
            // keeps the nested documents from growing out of hand.
            const int n = below(4) == 0 ? below(40) : below(4);
            for (int i = 0; i < n; ++i)
                array.append(below(2) ? value(depth - 1) : QJsonValue(object(depth - 1)));
            return array;
        }
        default: return object(depth - 1);
        }
    }

    // Passes depth on unchanged, because value() does the counting down. object(0) is therefore a
    // flat object of simple values.
    QJsonObject object(int depth)
    {
        QJsonObject o;
        const int n = below(10);
        // A key drawn twice replaces its earlier value, so the object can end up with fewer than n
        // fields.
        for (int i = 0; i < n; ++i)
            o.insert(QLatin1String(kKeys[below(int(sizeof kKeys / sizeof *kKeys))]), value(depth));
        return o;
    }

    QString json()
    {
        // Of ten picks, one gives bare nesting, three a list of objects and six a single object.
        const int pick = below(10);
        if (pick == 0) {
            // Deep nesting, as far as the parser goes.
            const int levels = 200 + below(900);
            // Between 200 and 1099 levels, which falls on both sides of the 1024 at which Qt's
            // JSON parser gives up.
            return QString(levels, QLatin1Char('[')) + QString(levels, QLatin1Char(']'));
        }
        QJsonDocument doc;
        if (pick < 4) {
            QJsonArray list;
            const int n = below(25);
            for (int i = 0; i < n; ++i)
                list.append(object(3));
            doc = QJsonDocument(list);
        } else {
            doc = QJsonDocument(object(4));
        }
        QByteArray bytes = doc.toJson(QJsonDocument::Compact);
        // Some answers arrive damaged: cut short or with bytes changed.
        if (below(4) == 0 && !bytes.isEmpty()) {
            // The new length is at most size - 1, so at least one byte is lost, and possibly all
            // of them.
            bytes.truncate(below(bytes.size()));
        } else if (below(4) == 0) {
            // Counts down to 0 inclusive, so one to five bytes are overwritten, perhaps the same
            // one twice.
            for (int i = below(5); i >= 0 && !bytes.isEmpty(); --i)
                bytes[below(bytes.size())] = char(below(256));
        }
        // Bytes that are no longer valid UTF-8 become replacement characters here, so the damage
        // reaches the slots as odd text or broken JSON.
        return QString::fromUtf8(bytes);
    }

    // One result text in one of the forms the request classes and the SDK bridge deliver.
    QString result()
    {
        switch (below(8)) {
        case 0: return QString();
        case 1: return QStringLiteral("error:") + text();
        case 2: return QStringLiteral("result:") + json();
        case 3: return QStringLiteral("info:") + json();
        case 4: return QStringLiteral("HostNotFoundError");
        case 5: return text();
        default: return json();
        }
    }

private:
    QRandomGenerator m_gen;
};

// Addresses handed to the desktop land here instead of starting a browser or viewer.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    int opened = 0;
public slots:
    // Has to stay a slot taking a QUrl, because QDesktopServices calls it by name.
    void open(const QUrl&) { ++opened; }
};

} // namespace

// Each screen test keeps its screens across rounds, so an answer meets the state left by earlier
// ones. A screen that an answer closes and deletes clears its QPointer and is made anew in the
// next round.
class TestScreenFuzz : public QObject {
    Q_OBJECT

    UrlCatcher m_urls;
    // Runs through the whole test. Without it, a slot that opens a dialog with exec() would never
    // return.
    QTimer m_modalCloser;
    int m_calls = 0;

    // Calls slot on target with text; the slot must exist.
    void feed(QObject* target, const char* slot, const QString& text)
    {
        // The screen may already be gone, which leaves its QPointer null.
        if (!target)
            return;
        // A direct call runs the slot before feed() goes on, so a crash belongs to this very text.
        // A renamed slot makes invokeMethod return false and fails the test. QVERIFY2 only leaves
        // feed() itself, so the caller's loop still continues.
        QVERIFY2(QMetaObject::invokeMethod(target, slot, Qt::DirectConnection, Q_ARG(QString, text)), slot);
        ++m_calls;
    }

    // Lets queued follow-ups run, then closes whatever the answers opened.
    void settle()
    {
        QCoreApplication::processEvents();
        // processEvents() alone can leave deleteLater() requests pending. Carrying them out here
        // is what resets the QPointers before the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        MeetingEngineControl::setHeadless(true);
        for (const char* scheme : {"http", "https", "file", "zqmeet"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_urls, "open");
        // A dialog that one of the answers opens with exec() is closed again at once.
        m_modalCloser.setInterval(0);
        // With an interval of 0 the timer fires whenever the event loop has nothing else to do,
        // including the nested loop of an exec().
        connect(&m_modalCloser, &QTimer::timeout, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_modalCloser.start();
    }

    void cleanupTestCase()
    {
        // The handlers are removed afterwards so that QDesktopServices does not keep a pointer to
        // m_urls once this object is destroyed.
        m_modalCloser.stop();
        for (const char* scheme : {"http", "https", "file", "zqmeet"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    void init()
    {
        *baseValues = BaseValues();
        // A refused port: follow-up requests fail at once instead of leaving the machine.
        baseValues->serviceUrl = QStringLiteral("http://127.0.0.1:9/");
        baseValues->cloudUrl = QStringLiteral("http://127.0.0.1:9/capital-cloud-api/");
        baseValues->idmUrl = QStringLiteral("http://127.0.0.1:9/capital-idm/");
        // A signed-in user, so that code which asks for a login first is not cut short there.
        baseValues->isLogin = true;
        baseValues->userName = QStringLiteral("zhangwei");
        baseValues->tmUserId = QStringLiteral("u1");
        // The engine and the bridge outlive a single test function, so both are put back to their
        // starting state.
        MeetingEngineControl::reset();
        WeMeetManager::instance()->setStatus(WeMeetUninitialized);
    }

    void cleanup()
    {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* w : widgets)
            w->close();
        settle();
        // The list is fetched again because settle() may have deleted widgets that were in the
        // first one.
        qDeleteAll(QApplication::topLevelWidgets());
    }

    void parsers()
    {
        Fuzzer fuzz(0x5eed0001);
        for (int i = 0; i < 400; ++i) {
            const QString json = fuzz.json();
            // Damaged text gives a null document, and object() or array() on the wrong kind gives
            // an empty one, so the parsers get empty input as well.
            const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
            InviteText::fromServiceAnswer(doc.object());
            InviteText::fromShareDescription(json, fuzz.below(2) == 1, fuzz.text());
            findObjectInArray(doc.array(), QStringLiteral("id"), fuzz.below(3));
            // The JSON goes in unescaped, so any "&" or "=" in it also splits the link in
            // unexpected places.
            parseAppParameter(QStringLiteral("zqmeet://join?") + fuzz.text() + QLatin1Char('=') + json);
            formatMeetingCode(fuzz.text(), QStringLiteral("  "));
            ++m_calls;
        }
        // No results are compared; getting through all 400 rounds is the test.
        QVERIFY(m_calls >= 400);
    }

    void homeScreen()
    {
        Fuzzer fuzz(0x5eed0002);
        static const char* const names[] = {"tmMtgQueryResultSlot",           "tmMtgCreateResultSlot",
                                            "tmMtgDeleteResultSlot",          "meetingSummaryResultSlot",
                                            "checkActivityApproveResultSlot", "actMtgDetailResultSlot",
                                            "showShareMeetingSlot",           "wmJoinMeetingCompleteSlot"};
        QPointer<HomeScreen> screen;
        for (int i = 0; i < 160; ++i) {
            if (!screen) {
                screen = new HomeScreen(nullptr);
                screen->show();
            }
            // The eight slots take turns, which gives each of them 20 of the 160 answers.
            feed(screen, names[i % 8], fuzz.result());
            settle();
        }
    }

    void scheduleAndJoinScreens()
    {
        Fuzzer fuzz(0x5eed0003);
        QPointer<ScheduleMeeting> schedule;
        QPointer<JoinMeeting> join;
        QPointer<ActivityApprove> approve;
        QPointer<PhoneNumberVerify> verify;
        QPointer<PhoneNumberPatch> patch;
        for (int i = 0; i < 180; ++i) {
            if (!schedule) {
                // About half of the screens open with a meeting code and the rest with none.
                schedule =
                    new ScheduleMeeting(fuzz.below(2) ? QStringLiteral("900100200") : QString(), nullptr);
                schedule->show();
            }
            if (!join) {
                // The history comes from User.dat, which anything may have written.
                baseValues->meetingHistory = fuzz.json();
                join = new JoinMeeting(fuzz.text(), fuzz.text(), nullptr);
                join->show();
            }
            if (!approve) {
                approve = new ActivityApprove(fuzz.text(), fuzz.text(), fuzz.text(), fuzz.text(), nullptr);
                approve->show();
            }
            if (!verify) {
                verify = new PhoneNumberVerify(QStringLiteral("900100200"), fuzz.text(), fuzz.text(),
                                               fuzz.text(), nullptr);
                verify->show();
            }
            if (!patch) {
                patch = new PhoneNumberPatch(fuzz.below(4), nullptr);
                patch->show();
            }
            // Each of the nine cases comes up 20 times in 180 rounds. The last two choose between
            // two slots at random.
            switch (i % 9) {
            case 0: feed(schedule, "tmMtgDetailResultSlot", fuzz.result()); break;
            case 1: feed(schedule, "tmMtgCreateResultSlot", fuzz.result()); break;
            case 2: feed(schedule, "tmMtgMaxPersonSlot", fuzz.result()); break;
            case 3: feed(join, "meetingSummaryResultSlot", fuzz.result()); break;
            case 4: feed(join, "checkActivityApproveResultSlot", fuzz.result()); break;
            case 5: feed(join, "wmTokenResultSlot", fuzz.result()); break;
            case 6: feed(approve, "checkActivityApproveResultSlot", fuzz.result()); break;
            case 7:
                feed(verify, fuzz.below(2) ? "tmTokenResultSlot" : "tmPhoneVerifyResultSlot", fuzz.result());
                break;
            default:
                feed(patch, fuzz.below(2) ? "tmTokenResultSlot" : "tmPhoneVerifyResultSlot", fuzz.result());
                break;
            }
            settle();
        }
    }
};

// init() assigns through baseValues, so runAppTest must have created it before the first test
// runs.
int main(int argc, char** argv)
{
    return runAppTest<TestScreenFuzz>(argc, argv);
}

#include "tst_screenfuzz.moc"
