/*
 * Builds the message box and turns its clicks into the dialog's result. Both constructors run
 * setUpForm(); the one-button form then relabels the right button and hides the left, so its
 * button still accepts. closeBtnDlgSlot() rejects like the left button, so exec() returns the same
 * for both.
 */
#include "twobtndlg.h"

#include "outsidetext.h"
#include "ui_twobtndlg.h"
#include "windowdragger.h"

TwoBtnDlg::TwoBtnDlg(QWidget* parent) : BorderDialog(parent), ui(std::make_unique<Ui::TwoBtnDlg>())
{
    setUpForm();
}

TwoBtnDlg::TwoBtnDlg(QString btnText, QWidget* parent)
    : BorderDialog(parent), ui(std::make_unique<Ui::TwoBtnDlg>())
{
    setUpForm();
    ui->rightBtn->setText(btnText);
    ui->leftBtn->hide();
}

TwoBtnDlg::~TwoBtnDlg() = default;

void TwoBtnDlg::setUpForm()
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("温馨提示"));
    // Renaming waits until setupUi() has bound the click slots, which it does by the buttons'
    // names in the form.
    ui->lblMsg->setObjectName(QStringLiteral("messageQLabel"));
    ui->leftBtn->setObjectName(QStringLiteral("normalQPushButton"));
    ui->rightBtn->setObjectName(QStringLiteral("defaultQPushButton"));
    new WindowDragger(this);
}

void TwoBtnDlg::setLeftBtnTxt(QString txt)
{
    ui->leftBtn->setText(txt);
}

void TwoBtnDlg::setRightBtnTxt(QString txt)
{
    ui->rightBtn->setText(txt);
}

void TwoBtnDlg::setShowMsg(QString sText)
{
    // Notices carry the platform's refusals and names others chose.
    OutsideText::show(ui->lblMsg, sText);
}

void TwoBtnDlg::on_leftBtn_clicked()
{
    reject();
}

void TwoBtnDlg::on_rightBtn_clicked()
{
    accept();
}

void TwoBtnDlg::closeBtnDlgSlot()
{
    reject();
}
