#pragma once

#include "borderdialog.h"

#include <QString>

#include <memory>

namespace Ui {
class TwoBtnDlg;
}

// The client's one message box ("温馨提示"), application-modal and frameless.
//
//     TwoBtnDlg notice("确定", this);      // one button: a notice
//     TwoBtnDlg question(this);            // two buttons: a question
//     question.setLeftBtnTxt("取消"); question.setRightBtnTxt("确定");
//     question.setShowMsg(text);
//     if (question.exec() == QDialog::Accepted) ...
//
// exec() is Accepted only for the right button. The left button, Escape and the automatic
// closes are Rejected; what closes it by itself (the end of a meeting, a newer notice) is
// its caller's to tie up (closeBtnDlgSlot).
class TwoBtnDlg : public BorderDialog {
    Q_OBJECT

public:
    explicit TwoBtnDlg(QWidget* parent = nullptr);
    TwoBtnDlg(QString btnText, QWidget* parent);
    ~TwoBtnDlg() override;

public slots:
    void setLeftBtnTxt(QString txt);
    void setRightBtnTxt(QString txt);
    void setShowMsg(QString sText);
    // Bound by name to the buttons' clicked() when the form is built.
    void on_leftBtn_clicked();
    void on_rightBtn_clicked();
    void closeBtnDlgSlot();

private:
    void setUpForm();

    std::unique_ptr<Ui::TwoBtnDlg> ui;
};
