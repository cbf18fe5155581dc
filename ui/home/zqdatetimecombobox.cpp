#include "zqdatetimecombobox.h"

#include "ui_zqdatetimecombobox.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVariant>

namespace {

// The style sheet picks a widget's look by its object name; the form's own name stays
// readable as "formName" for tools and tests.
void setRole(QWidget* widget, const char* role)
{
    if (!widget->property("formName").isValid())
        widget->setProperty("formName", widget->objectName());
    widget->setObjectName(QString::fromLatin1(role));
}

constexpr int listHeight = 155;
constexpr int openHeight = 190;
constexpr int listSpacing = 5;

} // namespace

ZQDateTimeComboBox::ZQDateTimeComboBox(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ZQDateTimeComboBox>()), m_value(QDate(2000, 1, 1), QTime(0, 0))
{
    ui->setupUi(this);

    ui->tEditTime->setDisplayFormat(QStringLiteral("hh:mm"));
    ui->pBtnShowList->setText(QString());
    ui->pBtnShowList->setCursor(Qt::PointingHandCursor);

    QListWidget* list = ui->timeList;
    setRole(list, "timeQListWidget");
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QScrollBar* bar = list->verticalScrollBar();
    setRole(bar, "phoneAreaCodeQScrollBar");
    // The sheet's rules for the bar only apply once it is polished under its new name.
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);
    list->setCursor(Qt::PointingHandCursor);
    list->hide();
    auto* shadow = new QGraphicsDropShadowEffect(list);
    shadow->setOffset(2, -2);
    shadow->setColor(Qt::gray);
    shadow->setBlurRadius(2);
    list->setGraphicsEffect(shadow);

    setRole(ui->wtBackground, "ZQDateTimeComboBox");
    setRole(ui->tEditTime, "ZQDateTimeComboBox");
    setRole(ui->pBtnShowList, "ZQDateTimeComboBox");

    connect(ui->pBtnShowList, &QPushButton::clicked, this, &ZQDateTimeComboBox::onShowListBtnClicked);
    connect(list, &QListWidget::itemClicked, this, &ZQDateTimeComboBox::setTimeBySelect);
    connect(list, &QListWidget::itemActivated, this, &ZQDateTimeComboBox::setTimeBySelect);
    // Typing changes only the time; the date the field held stays.
    connect(ui->tEditTime, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        m_value = localDateTime(m_value.date(), time);
        emit dateTimeChanged(m_value);
    });

    ui->wtBackground->installEventFilter(this);
    ui->tEditTime->installEventFilter(this);
    list->installEventFilter(this);
}

ZQDateTimeComboBox::~ZQDateTimeComboBox() = default;

QDateTime ZQDateTimeComboBox::localDateTime(const QDate& date, const QTime& time)
{
    QDateTime dt(date, time);
    if (dt.isValid() || !date.isValid() || !time.isValid())
        return dt;
    // In a gap: find the last valid moment before it and keep that moment's offset.
    const int secsOfDay = QTime(0, 0).secsTo(time);
    for (int back = 30 * 60; back <= 24 * 3600; back += 30 * 60) {
        const QDateTime probe(secsOfDay >= back ? date : date.addDays(-1), time.addSecs(-back));
        if (probe.isValid())
            return QDateTime(date, time, Qt::OffsetFromUTC, probe.offsetFromUtc()).toLocalTime();
    }
    return dt;
}

void ZQDateTimeComboBox::setTimeMode(int mode)
{
    m_mode = mode == EndMode ? EndMode : StartMode;
}

void ZQDateTimeComboBox::setTimeList(QList<QDateTime> list)
{
    m_timeList = std::move(list);
}

void ZQDateTimeComboBox::setDateTime(QDateTime dt)
{
    const QDateTime before = m_value;
    m_value = dt;
    {
        const QSignalBlocker blocker(ui->tEditTime);
        ui->tEditTime->setTime(dt.time());
    }
    if (m_value != before || m_value.isValid() != before.isValid())
        emit dateTimeChanged(m_value);
}

QDateTime ZQDateTimeComboBox::dateTime() const
{
    return m_value;
}

QTime ZQDateTimeComboBox::time() const
{
    return ui->tEditTime->time();
}

bool ZQDateTimeComboBox::isListOpen() const
{
    return !ui->timeList->isHidden();
}

QListWidgetItem* ZQDateTimeComboBox::addRow(const QDateTime& dt, const QString& text)
{
    auto* item = new QListWidgetItem(ui->timeList);
    item->setData(Qt::UserRole, dt);
    auto* row = new QWidget(ui->timeList);
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("leftSpaceSmallQLabel"));
    layout->addWidget(label);
    ui->timeList->setItemWidget(item, row);
    return item;
}

void ZQDateTimeComboBox::showTimeList()
{
    QListWidget* list = ui->timeList;
    list->hide();
    list->clear();
    const QDateTime current = dateTime();
    for (int i = 0; i < m_timeList.size(); ++i) {
        const QDateTime& entry = m_timeList.at(i);
        QString text = entry.toString(QStringLiteral("hh:mm"));
        if (m_mode == EndMode) {
            text += i == 0 ? QStringLiteral("(30分钟)")
                           : QStringLiteral("(%1小时)").arg(QString::number((i + 1) * 0.5));
        }
        QListWidgetItem* item = addRow(entry, text);
        if (entry == current)
            list->setCurrentItem(item);
    }
    // Otherwise the list would make its first row current when it takes the focus.
    if (!list->currentItem())
        list->setCurrentIndex(QModelIndex());

    resize(width(), openHeight);
    list->viewport()->setFixedHeight(listHeight);
    list->resize(list->width(), listHeight);
    // Grows over the rows below it, which were laid out before it.
    raise();
    list->show();
    if (QListWidgetItem* item = list->currentItem())
        list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    list->setFocus();
}

void ZQDateTimeComboBox::closeTimeList()
{
    QListWidget* list = ui->timeList;
    if (list->isHidden())
        return;
    resize(width(), height() - list->height() - listSpacing);
    list->hide();
}

void ZQDateTimeComboBox::setTimeBySelect(QListWidgetItem* item)
{
    closeTimeList();
    if (!item)
        return;
    const QDateTime picked = item->data(Qt::UserRole).toDateTime();
    if (picked != dateTime())
        setDateTime(picked);
}

void ZQDateTimeComboBox::onShowListBtnClicked()
{
    showTimeList();
}

bool ZQDateTimeComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // The open list answers Return and Escape itself: passed on, they would reach the
    // dialog, which closes on Escape and on a Return that its buttons take.
    if (watched == ui->timeList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QListWidgetItem* item = ui->timeList->currentItem();
            ui->tEditTime->setFocus();
            setTimeBySelect(item);
            return true;
        }
        if (key == Qt::Key_Escape) {
            ui->tEditTime->setFocus();
            closeTimeList();
            return true;
        }
    }
    if (watched == ui->wtBackground && event->type() == QEvent::MouseButtonPress) {
        // A press the time editor passed on lands here too: in the editor it means typing,
        // and the list would take the keys away from it.
        const QPoint at = static_cast<QMouseEvent*>(event)->pos();
        QTimeEdit* edit = ui->tEditTime;
        if (edit->geometry().contains(at)) {
            // The section clicked takes the digits typed next, as after a Tab into it.
            edit->setFocus(Qt::MouseFocusReason);
            const int hourEnd = edit->x() + edit->fontMetrics().horizontalAdvance(QStringLiteral("00:")) + 2;
            edit->setSelectedSection(at.x() < hourEnd ? QDateTimeEdit::HourSection
                                                      : QDateTimeEdit::MinuteSection);
        } else {
            showTimeList();
        }
    } else if (watched == ui->tEditTime && event->type() == QEvent::FocusIn)
        closeTimeList();
    else if (watched == ui->timeList && event->type() == QEvent::FocusOut)
        closeTimeList();
    return QWidget::eventFilter(watched, event);
}
