#pragma once

#include "borderdialog.h"

#include <QString>

#include <memory>

class QTimer;
class TmMtgNickChangeHttp;
class WaitingSpinnerWidget;

namespace Ui {
class userRenameDlg;
}

// Changes the user's meeting nickname on the meeting service and, once the service has
// taken it, in the application record, so the account card and later meetings use it. A
// refused name leaves the old one everywhere and puts it back into the field.
class userRenameDlg : public BorderDialog {
    Q_OBJECT

public:
    explicit userRenameDlg(QWidget* parent = nullptr);
    ~userRenameDlg() override;

signals:
    void nickChangedSignal();

public slots:
    void onbtnCancelClicked();
    void onbtnConfirmClicked();
    void onbtnConfirmEnabled(QString text);
    void wmForcedLogoutCompleteSlot();
    void tmMtgNickChangeResultSlot(QString result);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::userRenameDlg> ui;
    TmMtgNickChangeHttp* m_nickChangeHttp = nullptr;
    WaitingSpinnerWidget* m_spinner = nullptr;
    QString m_newName;
    // A success answer without the expected result is not reported by the request; the
    // overlay disables this modal dialog, so it must not wait for ever.
    QTimer* m_waitGuard = nullptr;
    // Set while the failure toast opens: showing a window closes every open pop-up, and
    // this dialog (with the card under it) must stay for the user's next try.
    bool m_keepOpen = false;
};
