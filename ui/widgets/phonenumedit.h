#pragma once

#include "areacodes.h"

#include <QString>
#include <QWidget>

#include <memory>

class QListWidgetItem;

namespace Ui {
class PhoneNumEdit;
}

// Phone number with its international dialling code: "+", a short area-code field, a thin
// divider and the number field. Clicking or typing in the area-code field opens the list
// of known codes below it, filtered by what was typed; choosing a row fills the code and
// moves the focus to the number. The editor grows downwards while the list is open, so
// its owner must leave it room (or keep it above what lies below). For Tab the editor is
// one stop of its window: the number, then the area code, then the list while it is open
// (Shift+Tab the other way round). Leaving the editor with Tab closes the list.
//
// The inner fields carry the object names "noBorderQLineEdit" (area code) and
// "underlinePaddingQLineEdit" (number), by which screens follow their textChanged().
class PhoneNumEdit : public QWidget {
    Q_OBJECT

public:
    explicit PhoneNumEdit(QWidget* parent = nullptr);
    ~PhoneNumEdit() override;

    void setAreaList(const AreaCodeTable& table);
    QString areaCode() const;
    QString phoneNumber() const;
    // An empty code means the default, 86.
    void setAreaCode(const QString& code);
    void setPhoneNumber(const QString& number);
    void setAreaCodeEnabled(bool enabled);
    void focusPhoneNumber();

public slots:
    void showAreaList();
    void showAreaList(QString txt);
    void closeAreaList();
    void setAreaCodeBySelect(QListWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeRow(const AreaCode& entry);
    void collapseAreaList();

    std::unique_ptr<Ui::PhoneNumEdit> ui;
    AreaCodeTable m_areaCodes;
};
