#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class dateItem;
}

// The date header above a day's meetings in the home screen's list.
class dateItem : public QWidget {
    Q_OBJECT

public:
    explicit dateItem(QWidget* parent = nullptr);
    ~dateItem() override;

    void setDateInfo(QString date, QString weekday, QString isToday);

private:
    std::unique_ptr<Ui::dateItem> ui;
};
