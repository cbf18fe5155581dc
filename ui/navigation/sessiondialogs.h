#pragma once

class QWidget;
class TwoBtnDlg;

// The message dialog knows nothing of the meeting session; its callers tie it to the session
// here. A question closes (Rejected) when a meeting link is handed over or the meeting ends,
// so that no question outlives what it asked about; a notice closes when the main window is
// about to show a notice of its own, so that notices never stack.
void closeQuestionWithSession(TwoBtnDlg& question);
void closeNoticeWithSession(TwoBtnDlg& notice);

// The notice that a handed-over link is for another account than the signed-in one. The link
// is dropped; a burst of such links shows one notice, not one nested in the other per link.
void tellLinkIsForAnotherAccount(QWidget* parent);
