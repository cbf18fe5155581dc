// How the admission chain reads the summary and approval answers: which step follows,
// which page the approval screen gets and which notice is shown.

#include <QTest>

#include "admissioncheck.h"
#include "basevalues.h"

// The data tables carry both enums through QVariant, which needs them declared as metatypes;
// QFETCH could not take them out otherwise.
Q_DECLARE_METATYPE(AdmissionCheck::SummaryStep)
Q_DECLARE_METATYPE(AdmissionCheck::Outcome)

using Step = AdmissionCheck::SummaryStep;
using Outcome = AdmissionCheck::Outcome;

class AdmissionCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void afterSummary_data();
    void afterSummary();
    void approval_data();
    void approval();
};

// approvalPage() is expected to give back one of these two addresses. They differ, so a mix-up of
// registration and signature shows.
void AdmissionCheckTest::initTestCase()
{
    baseValues = new BaseValues;
    baseValues->activityShortUrl = QStringLiteral("http://sim/register/7");
    baseValues->signatureUrl = QStringLiteral("http://sim/sign/7");
}

void AdmissionCheckTest::afterSummary_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("meetingType");
    QTest::addColumn<Step>("step");

    // A failed summary does not stop the join. The type given here would call for an approval
    // check after a good summary, so the row shows that the error is looked at first.
    QTest::newRow("failed summary joins") << "error:会议不存在"
                                          << "活动系统" << Step::JoinNow;
    QTest::newRow("timed-out summary joins") << "error:请求超时"
                                             << "" << Step::JoinNow;
    QTest::newRow("activity system") << ""
                                     << "活动系统" << Step::CheckApproval;
    QTest::newRow("scheduled meeting") << ""
                                       << "预约会议" << Step::CheckApproval;
    QTest::newRow("quick meeting") << ""
                                   << "快速会议" << Step::JoinNow;
    QTest::newRow("no type") << ""
                             << "" << Step::JoinNow;
    // The trailing blank makes this another string than the type that needs approval, so the
    // meeting is joined directly.
    QTest::newRow("type not exact") << ""
                                    << "活动系统 " << Step::JoinNow;
    // Text that is neither empty nor begins with lower-case "error:" leads to no step at all, even
    // with a type that would need approval.
    QTest::newRow("prefix is case-sensitive") << "Error:x"
                                              << "活动系统" << Step::Nothing;
    QTest::newRow("other text") << "whatever"
                                << "活动系统" << Step::Nothing;
}

void AdmissionCheckTest::afterSummary()
{
    QFETCH(QString, result);
    QFETCH(QString, meetingType);
    QFETCH(Step, step);
    // afterSummary() gets just the result as an argument; the type reaches it through the shared
    // record, so it must be set before the call.
    baseValues->summaryMeetingType = meetingType;
    QCOMPARE(AdmissionCheck::afterSummary(result), step);
}

void AdmissionCheckTest::approval_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("notice");

    const QString reg = QStringLiteral("http://sim/register/7"), sign = QStringLiteral("http://sim/sign/7");
    const QString failed = QStringLiteral("入会认证失败！");
    QTest::newRow("admitted") << "" << Outcome::Join << ""
                              << "";
    // The row is named after its code, so a failure report shows which of the three went wrong.
    for (const char* code : {"001", "002", "005"})
        QTest::newRow(code) << code << Outcome::Registration << reg << "";
    for (const char* code : {"006", "007", "030"})
        QTest::newRow(code) << code << Outcome::Signature << sign << "";
    QTest::newRow("010") << "010" << Outcome::NotOnList << ""
                         << QStringLiteral("当前手机号/账号未在参会名单，无法加入会议！");
    QTest::newRow("111") << "111" << Outcome::Expired << "" << QStringLiteral("当前会议号已失效！");
    QTest::newRow("004") << "004" << Outcome::Failed << "" << failed;
    QTest::newRow("999") << "999" << Outcome::Failed << "" << failed;
    // "0050" begins with "005", and the next row ends with it; both must fail, so a comparison by
    // prefix or suffix would be caught.
    QTest::newRow("whole strings only") << "0050" << Outcome::Failed << "" << failed;
    QTest::newRow("padded") << " 005" << Outcome::Failed << "" << failed;
    QTest::newRow("network error") << "error:ConnectionRefusedError" << Outcome::Failed << "" << failed;
    QTest::newRow("time-out") << "error:请求超时" << Outcome::Failed << "" << failed;
}

void AdmissionCheckTest::approval()
{
    QFETCH(QString, result);
    QFETCH(Outcome, outcome);
    QFETCH(QString, page);
    QFETCH(QString, notice);
    const Outcome o = AdmissionCheck::outcome(result);
    QCOMPARE(o, outcome);
    // Checked in both directions: the approval screen opens when a page is expected and stays
    // closed when the page column is empty.
    QCOMPARE(AdmissionCheck::opensApprovalScreen(o), !page.isEmpty());
    QCOMPARE(AdmissionCheck::approvalPage(o), page);
    QCOMPARE(AdmissionCheck::noticeText(o), notice);
}

QTEST_GUILESS_MAIN(AdmissionCheckTest)
#include "tst_admissioncheck.moc"
