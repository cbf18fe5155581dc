#pragma once

#include <QLineEdit>

// A line edit that also reports a left-button press, so a field can open a list on click.
class CustomLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CustomLineEdit(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};
