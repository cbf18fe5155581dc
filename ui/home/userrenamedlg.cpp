/*
 * Sends a new nickname to the service and takes it into baseValues only after a successful answer.
 * Confirming starts the spinner and the guard timer, remembers the name sent and passes it to
 * TmMtgNickChangeHttp. The result slot stops both, then either stores the name, signals and
 * closes, or shows the reason and stays open. An empty result string means success; any other is
 * the text for the toast.
 */
#include "userrenamedlg.h"

#include "basevalues.h"
#include "signinform.h"
#include "snackbar.h"
#include "tmmtgnickchangehttp.h"
#include "ui_userrenamedlg.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"

#include <QCloseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

using SignInForm::setRole;

namespace {
// Counted in UTF-16 units. The characters the validator admits take one unit each, so for typed
// text this is 15 characters.
constexpr int kMaxNameLength = 15;
// After these 10 seconds only the spinner stops; an answer that comes later still goes through
// tmMtgNickChangeResultSlot().
constexpr int kWaitMs = 10000;
} // namespace

userRenameDlg::userRenameDlg(QWidget* parent)
    : BorderDialog(parent), ui(std::make_unique<Ui::userRenameDlg>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setWindowTitle(QStringLiteral("修改名称"));
    setFixedSize(345, 148);

    setRole(ui->backgroundWidget, "roundborderWidget");
    setRole(ui->lblRename, "messageQLabel");
    ui->lblRename->setText(QStringLiteral("修改名称"));
    setRole(ui->IEditRename, "underlineQLineEdit");
    ui->IEditRename->setMaxLength(kMaxNameLength);
    // Letters, digits, the underscore and the common CJK ideographs; nothing else can be typed.
    ui->IEditRename->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[a-zA-Z0-9_\\x{4e00}-\\x{9fa5}]+")), ui->IEditRename));
    ui->IEditRename->setText(QStringLiteral("%1").arg(baseValues->tmPersonName));
    ui->IEditRename->setPlaceholderText(QStringLiteral("请输入新名称"));
    ui->IEditRename->setClearButtonEnabled(true);
    setRole(ui->btnCancel, "normalQPushButton");
    ui->btnCancel->setText(QStringLiteral("取消"));
    ui->btnCancel->setCursor(Qt::PointingHandCursor);
    setRole(ui->btnConfirm, "defaultQPushButton");
    ui->btnConfirm->setText(QStringLiteral("确定"));
    ui->btnConfirm->setCursor(Qt::PointingHandCursor);

    connect(ui->btnCancel, &QPushButton::clicked, this, &userRenameDlg::onbtnCancelClicked);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &userRenameDlg::onbtnConfirmClicked);
    // textChanged also fires for setText(), so the button follows when a refused name is replaced
    // by the old one.
    connect(ui->IEditRename, &QLineEdit::textChanged, this, &userRenameDlg::onbtnConfirmEnabled);
    // The rule holds from the start, also for a record without a name.
    onbtnConfirmEnabled(ui->IEditRename->text());

    m_spinner = new WaitingSpinnerWidget(this, true, true);
    m_nickChangeHttp = new TmMtgNickChangeHttp(this);
    connect(m_nickChangeHttp, &TmMtgNickChangeHttp::sendTmMtgNickChangeResultSignal, this,
            &userRenameDlg::tmMtgNickChangeResultSlot);
    connect(WeMeetManager::instance(), &WeMeetManager::OnForcedLogoutFinishSignal, this,
            &userRenameDlg::wmForcedLogoutCompleteSlot);

    m_waitGuard = new QTimer(this);
    m_waitGuard->setSingleShot(true);
    m_waitGuard->setInterval(kWaitMs);
    connect(m_waitGuard, &QTimer::timeout, m_spinner, &WaitingSpinnerWidget::stop);
}

userRenameDlg::~userRenameDlg() = default;

void userRenameDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open, and WA_DeleteOnClose does not delete it either.
    if (m_keepOpen) {
        event->ignore();
        return;
    }
    BorderDialog::closeEvent(event);
}

void userRenameDlg::onbtnCancelClicked()
{
    close();
}

void userRenameDlg::onbtnConfirmClicked()
{
    m_spinner->start();
    m_waitGuard->start();
    // The answer carries only a result string, so the slot needs the name as it was sent; the
    // field may hold something else by then.
    m_newName = ui->IEditRename->text();
    m_nickChangeHttp->send(baseValues->gatewayTenantInfo, m_newName);
}

void userRenameDlg::onbtnConfirmEnabled(QString text)
{
    ui->btnConfirm->setEnabled(!text.isEmpty());
}

void userRenameDlg::wmForcedLogoutCompleteSlot()
{
    close();
}

void userRenameDlg::tmMtgNickChangeResultSlot(QString result)
{
    m_waitGuard->stop();
    m_spinner->stop();
    if (result.isEmpty()) {
        // Kept for the rest of the run only; the service holds the name from now on.
        baseValues->tmPersonName = m_newName;
        // The record must already hold the new name here: userPop::nickChangedSlot() reads it back
        // from there.
        emit nickChangedSignal();
        close();
        return;
    }
    m_keepOpen = true;
    Snackbar::showToast(QStringLiteral("%1").arg(result), nullptr, 2000);
    // Cleared as soon as the toast is up. Left set, it would make closeEvent() refuse the cancel
    // button, a forced sign-out and the close after a later success.
    m_keepOpen = false;
    ui->IEditRename->setText(QStringLiteral("%1").arg(baseValues->tmPersonName));
}
