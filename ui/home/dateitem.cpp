#include "dateitem.h"

#include "ui_dateitem.h"

dateItem::dateItem(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::dateItem>())
{
    ui->setupUi(this);
    ui->lblIsToday->setObjectName(QStringLiteral("normalBlueQLabel"));
    ui->lblDot1->setObjectName(QStringLiteral("dotQLabel"));
    ui->lblDot1->setText(QString());
    ui->lblDate->setObjectName(QStringLiteral("messageQLabel"));
    ui->lblDot2->setObjectName(QStringLiteral("dotQLabel"));
    ui->lblDot2->setText(QString());
    ui->lblWeekDay->setObjectName(QStringLiteral("messageQLabel"));
}

dateItem::~dateItem() = default;

void dateItem::setDateInfo(QString date, QString weekday, QString isToday)
{
    ui->lblIsToday->setText(isToday);
    if (!isToday.isEmpty()) {
        ui->lblDot1->setVisible(true);
        ui->lblDot1->setAlignment(Qt::AlignCenter);
    } else {
        ui->lblDot1->setText(QString());
        ui->lblDot1->setVisible(false);
    }
    ui->lblDate->setText(date);
    ui->lblDot2->setAlignment(Qt::AlignCenter);
    ui->lblWeekDay->setText(weekday);
}
