#pragma once

#include "borderdialog.h"

#include <QString>

#include <memory>

namespace Ui {
class ShareMeeting;
}

// Shows a meeting's invitation text and copies it to the clipboard. Opened without parent
// by the home screen (an invitation asked for from the list) and by the main window (an
// invitation asked for from inside a meeting). It goes when closed, when the meeting is
// left, on a forced sign-out and when a meeting link is handed over.
class ShareMeeting : public BorderDialog {
    Q_OBJECT

public:
    explicit ShareMeeting(QString text, QWidget* parent = nullptr);
    ~ShareMeeting() override;

public slots:
    void onCloseBtnClicked();
    void onCopyShareInfoBtnClicked();
    void wmLeaveMeetingCompleteSlot(QString result);
    void wmForcedLogoutCompleteSlot();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::ShareMeeting> ui;
};
