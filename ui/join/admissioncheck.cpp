/*
 * Translates the result strings of the summary and approval requests into the next step of a join,
 * its page or its notice. The functions keep no state: meeting type, meeting id and page addresses
 * are read from baseValues at each call, so the record must be filled beforehand.
 */
#include "admissioncheck.h"

#include "activityapprovehttp.h"
#include "basevalues.h"
#include "sessiondialogs.h"
#include "twobtndlg.h"

#include <QDebug>

AdmissionCheck::SummaryStep AdmissionCheck::afterSummary(const QString& result)
{
    // Tested before the general non-empty case, which would otherwise turn "error:..." into
    // Nothing and stop the join.
    if (result.startsWith(QLatin1String("error:")))
        return SummaryStep::JoinNow; // a failed summary never blocks the join
    if (!result.isEmpty())
        return SummaryStep::Nothing;
    return needsApproval(baseValues->summaryMeetingType) ? SummaryStep::CheckApproval : SummaryStep::JoinNow;
}

bool AdmissionCheck::needsApproval(const QString& meetingType)
{
    return meetingType == QStringLiteral("活动系统") || meetingType == QStringLiteral("预约会议");
}

void AdmissionCheck::sendApproval(ActivityApproveHttp* request, const QString& telephone,
                                  const QString& mobileCountryCode)
{
    request->send(baseValues->summaryMeetingId, telephone, mobileCountryCode);
}

// Codes are compared as whole strings: "006" is Signature, while "6" or an unknown code ends as
// Failed. Only an empty string means the check passed.
AdmissionCheck::Outcome AdmissionCheck::outcome(const QString& approvalResult)
{
    if (approvalResult.isEmpty())
        return Outcome::Join;
    if (approvalResult == QLatin1String("001") || approvalResult == QLatin1String("002") ||
        approvalResult == QLatin1String("005"))
        return Outcome::Registration;
    if (approvalResult == QLatin1String("006") || approvalResult == QLatin1String("007") ||
        approvalResult == QLatin1String("030"))
        return Outcome::Signature;
    if (approvalResult == QLatin1String("010"))
        return Outcome::NotOnList;
    if (approvalResult == QLatin1String("111"))
        return Outcome::Expired;
    return Outcome::Failed;
}

bool AdmissionCheck::opensApprovalScreen(Outcome outcome)
{
    return outcome == Outcome::Registration || outcome == Outcome::Signature;
}

QString AdmissionCheck::approvalPage(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Registration: return baseValues->activityShortUrl;
    case Outcome::Signature: return baseValues->signatureUrl;
    default: return QString();
    }
}

QString AdmissionCheck::noticeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::NotOnList: return QStringLiteral("当前手机号/账号未在参会名单，无法加入会议！");
    case Outcome::Expired: return QStringLiteral("当前会议号已失效！");
    case Outcome::Failed: return QStringLiteral("入会认证失败！");
    default: return QString();
    }
}

// Returns false without a dialog for Join, Registration and Signature, which have no notice text.
// Otherwise it blocks in exec() until the notice closes, then returns true.
bool AdmissionCheck::showNotice(Outcome outcome, const QString& approvalResult, QWidget* parent)
{
    const QString text = noticeText(outcome);
    if (text.isEmpty())
        return false;
    // The notice shows a fixed sentence, so the raw result goes only to the log.
    if (outcome == Outcome::Failed)
        qDebug().noquote() << QStringLiteral("入会认证失败，error：%1").arg(approvalResult);
    TwoBtnDlg dlg(QStringLiteral("确定"), parent);
    closeNoticeWithSession(dlg);
    dlg.setShowMsg(text);
    dlg.exec();
    return true;
}
