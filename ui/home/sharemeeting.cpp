/*
 * Shows a meeting's invitation as read-only text in a modal dialog and copies it to the clipboard
 * on request. The text is handed over once, in the constructor, and the copy button reads it back
 * from the text field. Besides its own close button, the dialog goes away when the meeting is
 * left, when the user is logged out by force, or when a meeting is joined through a link. Each of
 * these paths ends in the dialog's deletion, so it must be created on the heap.
 */
#include "sharemeeting.h"

#include "signinform.h"
#include "snackbar.h"
#include "ui_sharemeeting.h"
#include "wemeetmanager.h"
#include "windowdragger.h"

#include <QClipboard>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScrollBar>

using SignInForm::setRole;

ShareMeeting::ShareMeeting(QString text, QWidget* parent)
    : BorderDialog(parent), ui(std::make_unique<Ui::ShareMeeting>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("会议邀请信息"));
    setFixedSize(588, 482);
    new WindowDragger(this);

    setRole(ui->lblTitle, "messageQLabel");
    ui->lblTitle->setAlignment(Qt::AlignCenter);
    ui->lblTitle->setText(QStringLiteral("会议邀请信息"));

    setRole(ui->pBtnClose, "titlePushButton");
    ui->pBtnClose->setText(QString());
    ui->pBtnClose->setIcon(QIcon(QStringLiteral(":/image/images/close.png")));
    ui->pBtnClose->setIconSize(QSize(12, 12));
    ui->pBtnClose->setToolTip(QStringLiteral("关闭"));
    ui->pBtnClose->setCursor(Qt::PointingHandCursor);

    setRole(ui->txtEditShareInfo, "shareInfoQTextEdit");
    ui->txtEditShareInfo->setReadOnly(true);
    auto* bar = new QScrollBar(Qt::Vertical, ui->txtEditShareInfo);
    bar->setObjectName(QStringLiteral("shareInfoQScrollBar"));
    // The text field takes ownership of this bar and deletes its former one. The policy set next
    // applies to the new bar, and eventFilter() switches it later.
    ui->txtEditShareInfo->setVerticalScrollBar(bar);
    // The bar only shows while the pointer is over the text.
    ui->txtEditShareInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The invitation is plain text: a subject or name from the service must not turn it
    // into markup.
    ui->txtEditShareInfo->setPlainText(text);

    setRole(ui->pBtnCopyShareInfo, "defaultQPushButton");
    ui->pBtnCopyShareInfo->setText(QStringLiteral("复制邀请信息"));
    ui->pBtnCopyShareInfo->setCursor(Qt::PointingHandCursor);
    // With the focus here, the space bar copies the invitation as soon as the dialog is active.
    ui->pBtnCopyShareInfo->setFocus();

    // Routes the text field's events through eventFilter(), which needs them to notice the pointer
    // entering and leaving.
    ui->txtEditShareInfo->installEventFilter(this);

    WeMeetManager* bridge = WeMeetManager::instance();
    connect(bridge, &WeMeetManager::OnLeaveMeetingFinishSignal, this,
            &ShareMeeting::wmLeaveMeetingCompleteSlot);
    connect(bridge, &WeMeetManager::OnForcedLogoutFinishSignal, this,
            &ShareMeeting::wmForcedLogoutCompleteSlot);
    connect(bridge, &WeMeetManager::linkJoinMeetingSignal, this, &ShareMeeting::onCloseBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &ShareMeeting::onCloseBtnClicked);
    connect(ui->pBtnCopyShareInfo, &QPushButton::clicked, this, &ShareMeeting::onCopyShareInfoBtnClicked);
}

ShareMeeting::~ShareMeeting() = default;

void ShareMeeting::onCloseBtnClicked()
{
    // Gone from the screen at once (the main window opens the next invitation right after),
    // deleted from the event loop, since this may run inside the dialog's own button click.
    hide();
    // Needed because hide() does not trigger WA_DeleteOnClose; only close() does.
    deleteLater();
}

void ShareMeeting::onCopyShareInfoBtnClicked()
{
    // Takes the plain text, so no formatting reaches the clipboard, and names the ordinary
    // clipboard, not the mouse selection that some platforms keep apart.
    QGuiApplication::clipboard()->setText(ui->txtEditShareInfo->toPlainText(), QClipboard::Clipboard);
    Snackbar::showToast(QStringLiteral("会议邀请已复制到剪贴板"), this, 2000);
}

void ShareMeeting::wmLeaveMeetingCompleteSlot(QString result)
{
    // The invitation is for a meeting that is over, however it ended.
    if (!result.isEmpty())
        qDebug().noquote() << result;
    onCloseBtnClicked();
}

void ShareMeeting::wmForcedLogoutCompleteSlot()
{
    // Here WA_DeleteOnClose does the deletion, so no deleteLater() is needed.
    close();
}

// Shows the scroll bar on Enter and hides it on Leave. Both events are consumed by returning true,
// so the text field does not handle them itself; everything else goes on to the base class.
bool ShareMeeting::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->txtEditShareInfo) {
        if (event->type() == QEvent::Enter) {
            ui->txtEditShareInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            return true;
        }
        if (event->type() == QEvent::Leave) {
            ui->txtEditShareInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return true;
        }
    }
    return BorderDialog::eventFilter(watched, event);
}
