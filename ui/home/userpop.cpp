/*
 * Builds the account card and keeps its texts in step with the shared record baseValues. The card
 * stores no copy of the name or phone number: fillTexts() reads them from the record when the card
 * opens and again after a rename. The rename runs in a separate userRenameDlg, whose
 * nickChangedSignal leads back to fillTexts(). For a sign-out the card only emits appLogoutSignal
 * and closes itself.
 */
#include "userpop.h"

#include "basevalues.h"
#include "outsidetext.h"
#include "signinform.h"
#include "ui_userpop.h"
#include "userrenamedlg.h"
#include "wemeetmanager.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLayout>
#include <QRegularExpression>

using SignInForm::setRole;

userPop::userPop(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::userPop>())
{
    ui->setupUi(this);
    OutsideText::makePlain(this);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // A new card is made for every click on the settings button.
    setAttribute(Qt::WA_DeleteOnClose);

    setRole(ui->background, "roundborderWidget");
    setRole(ui->lblUserSet, "messageQLabel");
    ui->lblUserSet->setText(QStringLiteral("账号设置"));
    setRole(ui->lblAvatarName, "whiteQLabel");
    ui->lblAvatarName->setAlignment(Qt::AlignCenter);
    setRole(ui->lblUserName, "messageQLabel");
    ui->lblUserName->setAlignment(Qt::AlignCenter);
    setRole(ui->btnModify, "iconPushButton");
    ui->btnModify->setText(QString());
    ui->btnModify->setIcon(QIcon(QStringLiteral(":/image/images/edit.png")));
    ui->btnModify->setIconSize(QSize(20, 20));
    ui->btnModify->setToolTip(QStringLiteral("修改"));
    ui->btnModify->setCursor(Qt::PointingHandCursor);
    setRole(ui->lblUserPhone, "messageQLabel");
    ui->lblUserPhone->setAlignment(Qt::AlignCenter);
    setRole(ui->btnLogOut, "redQPushButton");
    ui->btnLogOut->setText(QStringLiteral("退出登录"));
    ui->btnLogOut->setCursor(Qt::PointingHandCursor);

    fillTexts();

    connect(ui->btnLogOut, &QPushButton::clicked, this, &userPop::onLogOutBtnClicked);
    connect(ui->btnModify, &QPushButton::clicked, this, &userPop::onModifyBtnClicked);
    connect(WeMeetManager::instance(), &WeMeetManager::OnForcedLogoutFinishSignal, this,
            &userPop::wmForcedLogoutCompleteSlot);
}

userPop::~userPop() = default;

// "12345" gives "123", "王小明" gives "小明", "Tom" gives "T". A mixed name such as "12a" matches
// neither pattern, as both are anchored to the whole name, and gives "1".
QString userPop::avatarText(QString name)
{
    name = name.trimmed();
    // Besides a blank name's empty avatar, this return guarantees that name.at(0) below exists.
    if (name.isEmpty())
        return QString();
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    static const QRegularExpression ideographs(QStringLiteral("\\A[\\x{4e00}-\\x{9fa5}]+\\z"));
    if (digits.match(name).hasMatch())
        return name.left(3);
    if (ideographs.match(name).hasMatch())
        return name.right(2);
    // The first character as the reader sees it: a character outside the basic plane takes
    // two UTF-16 units, and half of it would show as a broken glyph.
    const int first = name.at(0).isHighSurrogate() && name.size() > 1 && name.at(1).isLowSurrogate() ? 2 : 1;
    return name.left(first);
}

void userPop::setElidedText(QLabel* label, QString text)
{
    text = OutsideText::cut(text);
    // Measured in the font the label shows it in, which the style sheet may set.
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    // Compared with the maximum rather than the current width, because the layout may still widen
    // the label that far.
    if (metrics.horizontalAdvance(text) <= label->maximumWidth()) {
        label->setText(text);
        label->setToolTip(QString());
        return;
    }
    // The label's width once the row has made room for the whole name.
    label->setText(text);
    // activate() lays the row out now; otherwise width() below would still be the size from before
    // the new text.
    if (QWidget* row = label->parentWidget(); row && row->layout())
        row->layout()->activate();
    label->setText(metrics.elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(OutsideText::toolTip(text));
}

void userPop::fillTexts()
{
    ui->lblAvatarName->setText(QStringLiteral("%1").arg(avatarText(baseValues->tmPersonName)));
    setElidedText(ui->lblUserName, QStringLiteral("%1").arg(baseValues->tmPersonName));
    // Both values go in with one arg() call, so a "%2" inside the first is not taken for a
    // placeholder.
    ui->lblUserPhone->setText(
        QStringLiteral("手机号：%1 %2").arg(baseValues->mobileCountryCode, baseValues->phone));
}

void userPop::onLogOutBtnClicked()
{
    // Emitted before close(), which schedules the card's deletion through WA_DeleteOnClose.
    emit appLogoutSignal();
    close();
}

void userPop::onModifyBtnClicked()
{
    // Without a parent the dialog is not destroyed with the card; it deletes itself when closed.
    // If the card goes first, Qt drops the connection made below.
    auto* dlg = new userRenameDlg(nullptr);
    connect(dlg, &userRenameDlg::nickChangedSignal, this, &userPop::nickChangedSlot);
    dlg->show();
    dlg->activateWindow();
}

void userPop::wmForcedLogoutCompleteSlot()
{
    close();
}

void userPop::nickChangedSlot()
{
    fillTexts();
}
