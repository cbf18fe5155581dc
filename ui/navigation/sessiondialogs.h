#pragma once

class TwoBtnDlg;

// The message dialog knows nothing of the meeting session; its callers tie it to the session
// here. A question closes (Rejected) when a meeting link is handed over or the meeting ends,
// so that no question outlives what it asked about; a notice closes when the main window is
// about to show a notice of its own, so that notices never stack.
void closeQuestionWithSession(TwoBtnDlg& question);
void closeNoticeWithSession(TwoBtnDlg& notice);
