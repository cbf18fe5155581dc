#pragma once

#include <QString>

class ActivityApproveHttp;
class QWidget;

// The checks a signed-in user or guest passes before the SDK is asked to join a meeting:
// the meeting summary decides whether the activity approval runs, the approval's code
// decides between joining, the registration/commitment page and a notice. Every screen
// that joins (home screen, join dialog, phone verification) reads the answers through here,
// so the codes are interpreted in one place; the screens keep their own requests and slots.
class AdmissionCheck {
public:
    // What follows a meeting summary result.
    enum class SummaryStep {
        JoinNow,       // failed summary, or a meeting outside the activity system
        CheckApproval, // activity or scheduled meeting: ask for the approval first
        Nothing,       // an answer the chain does not know; nothing more happens
    };

    // What an activity approval result means.
    enum class Outcome {
        Join,         // admitted
        Registration, // registration still open: approval screen with activityShortUrl
        Signature,    // commitment letter to sign: approval screen with signatureUrl
        NotOnList,    // not on the attendee list
        Expired,      // the meeting number is no longer valid
        Failed,       // any other code, a network error or the time-out
    };

    // result is what TmMtgSummaryHttp delivered; the meeting type is read from the record
    // the request filled.
    static SummaryStep afterSummary(const QString& result);
    static bool needsApproval(const QString& meetingType);

    // Sends the approval request for the meeting of the last summary.
    static void sendApproval(ActivityApproveHttp* request, const QString& telephone,
                             const QString& mobileCountryCode);

    static Outcome outcome(const QString& approvalResult);
    static bool opensApprovalScreen(Outcome outcome);
    // The page the approval screen shows for Registration/Signature (filled by the approval
    // request); empty for every other outcome.
    static QString approvalPage(Outcome outcome);
    // The notice of NotOnList/Expired/Failed; empty for the outcomes that have none.
    static QString noticeText(Outcome outcome);

    // For NotOnList, Expired and Failed: logs a failed check with its result and runs the
    // one-button notice over parent (modal). Returns whether a notice was shown.
    static bool showNotice(Outcome outcome, const QString& approvalResult, QWidget* parent);
};
