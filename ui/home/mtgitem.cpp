#include "mtgitem.h"

#include "accessiblenames.h"
#include "basefunctions.h"
#include "outsidetext.h"
#include "pictures.h"
#include "ui_mtgitem.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPixmap>

mtgItem::mtgItem(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::mtgItem>())
{
    ui->setupUi(this);
    ui->background->setObjectName(QStringLiteral("backgroundWidget"));
    ui->lblStartTime->setObjectName(QStringLiteral("size16QLabel"));
    ui->line->setObjectName(QStringLiteral("dashedLine"));
    ui->lblEndTime->setObjectName(QStringLiteral("normalQLabel"));
    ui->lblMtgName->setObjectName(QStringLiteral("messageQLabel"));
    ui->lblMtgCode->setObjectName(QStringLiteral("normalQLabel"));
    ui->btnMtgJoin->setObjectName(QStringLiteral("defaultSmallQPushButton"));
    ui->btnMtgSet->setObjectName(QStringLiteral("noBorderSmallQPushButton"));
    // Subjects are whatever the meeting's booker typed.
    OutsideText::makePlain(this);

    connect(ui->btnMtgJoin, &QPushButton::clicked, this, &mtgItem::onMtgJoinBtnClicked);
}

mtgItem::~mtgItem() = default;

void mtgItem::setMeetingInfo(QString startTime, QString endTime, QString mtgCode, QString mtgName,
                             QString mtgId, QString hostUserId, QString isAct)
{
    ui->lblStartTime->setText(startTime);
    ui->lblEndTime->setText(endTime);
    m_mtgCode = mtgCode;
    m_mtgId = mtgId;
    m_isAct = isAct;

    ui->lblMtgCode->setText(
        QStringLiteral("会议ID：%1").arg(formatMeetingCode(mtgCode, QStringLiteral("  "))));
    const QString subject = OutsideText::cut(mtgName);
    ui->lblMtgName->setText(subject);
    // Every row's buttons show the same 「加入」 and 「• • •」: a screen reader, or a list of
    // the window's buttons, tells them apart only by the meeting named in them.
    const QString meeting = startTime.isEmpty() ? subject : subject + QLatin1Char(' ') + startTime;
    ui->btnMtgJoin->setAccessibleName(QStringLiteral("加入 %1").arg(meeting));
    ui->btnMtgSet->setAccessibleName(QStringLiteral("更多操作 %1").arg(meeting));

    // A row is filled again when the list reuses it for another meeting: the old entries
    // (and their targets) go, the menu itself stays.
    ui->btnMtgSet->setMenu(nullptr);
    qDeleteAll(ui->btnMtgSet->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly));
    const bool refill = (m_menu != nullptr);
    if (!refill) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setObjectName(QStringLiteral("noBorderQPushButtonQMenu"));
        m_menu->setWindowFlags(m_menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        m_menu->installEventFilter(this);
        m_menu->setCursor(Qt::PointingHandCursor);
    } else if (m_menu->isVisible()) {
        // Its entries would now act on a meeting the user did not open it for.
        m_menu->hide();
    }

    const bool host = hostUserId.compare(baseValues->tmUserId, Qt::CaseInsensitive) == 0;
    const bool activity = (isAct == QLatin1String("true"));

    auto addEntry = [this](const QString& text, void (mtgItem::*slot)()) {
        auto* action = new QAction(text, ui->btnMtgSet);
        connect(action, &QAction::triggered, this, slot);
        m_menu->addAction(action);
    };
    if (!activity) {
        if (host)
            addEntry(QStringLiteral("修改会议"), &mtgItem::onMtgChange);
        addEntry(QStringLiteral("邀请信息"), &mtgItem::onMtgInvite);
        if (host)
            addEntry(QStringLiteral("关闭会议"), &mtgItem::onMtgClose);
        // clear(), not an empty text: the label ignores a text equal to its current (empty)
        // one and would keep the marker of the activity meeting it showed before.
        ui->lblActTip->clear();
        ui->lblActTip->setToolTip(QString());
        ui->lblActTip->unsetCursor();
    } else {
        if (host)
            addEntry(QStringLiteral("修改会议"), &mtgItem::onMtgActChange);
        addEntry(QStringLiteral("邀请信息"), &mtgItem::onMtgInvite);
        ui->lblActTip->setPixmap(loadPicture(QStringLiteral(":/image/images/mtgActTip.png")));
        ui->lblActTip->setToolTip(QStringLiteral("活动系统创建"));
        ui->lblActTip->setCursor(Qt::PointingHandCursor);
    }
    ui->btnMtgSet->setMenu(m_menu.get());
    // The marker's accessible name comes from its tool tip when it is shown; a reused row
    // is already shown, so it follows the new tool tip here.
    if (refill)
        AccessibleNames::nameWidget(ui->lblActTip);
}

void mtgItem::onMtgJoinBtnClicked()
{
    emit joinMeetingSignal(m_mtgCode);
}

void mtgItem::onMtgChange()
{
    emit mtgChangeSignal(m_mtgCode);
}

void mtgItem::onMtgInvite()
{
    emit mtgInviteSignal(m_mtgCode);
}

void mtgItem::onMtgClose()
{
    emit mtgCloseSignal(m_mtgId);
}

void mtgItem::onMtgActChange()
{
    emit mtgActChangeSignal(m_mtgId);
}

bool mtgItem::eventFilter(QObject* watched, QEvent* event)
{
    if (m_menu && watched == m_menu.get() && event->type() == QEvent::Show) {
        // Right edge flush with the "• • •" button, a little below it.
        m_menu->move(m_menu->x() + ui->btnMtgSet->width() - m_menu->width(), m_menu->y() + 13);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
