#pragma once

class QString;
class QWidget;
class TwoBtnDlg;

// The message dialog knows nothing of the meeting session; its callers tie it to the session
// here. A question closes (Rejected) when a meeting link is handed over or the meeting ends,
// so that no question outlives what it asked about; a notice closes when the main window is
// about to show a notice of its own, so that notices never stack.
void closeQuestionWithSession(TwoBtnDlg& question);
void closeNoticeWithSession(TwoBtnDlg& notice);

// The notices that answer a handed-over link. They are shown, never exec()'d: a burst of
// links must not nest one event loop per link (each holding its window, and each outliving a
// quit). Of each kind at most one is open, whichever screen opened it; a later link of the
// same kind leaves it as it is, since it would say the same.
enum class LinkNotice { OtherAccount, Joining, JoinNew, Kinds };
// The open one of this kind, raised, or null when none is open.
TwoBtnDlg* raiseOpenLinkNotice(LinkNotice kind);
// Where a notice goes: over the screen that opened it, or in the middle of the primary
// screen for the main window, which the user never sees.
enum class NoticePlace { OverParent, ScreenCentre };
// Shows dlg (deleted when it closes) as that kind's one.
void showLinkNotice(LinkNotice kind, TwoBtnDlg* dlg, NoticePlace place);
// A one-button notice of that kind with this text, unless one is open.
void showLinkNotice(LinkNotice kind, const QString& text, QWidget* parent, NoticePlace place);
// The link is for another account than the signed-in one: it is dropped, and said so.
void tellLinkIsForAnotherAccount(QWidget* parent, NoticePlace place = NoticePlace::OverParent);

void centreOnPrimaryScreen(QWidget& window);
