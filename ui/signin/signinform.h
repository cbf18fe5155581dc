#pragma once

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QRadioButton;

// Looks and small rules that the sign-in screens' forms share.
namespace SignInForm {

// Edition numbers (the login type): 1 listed company, 2 regulator, 3 financial institution.
enum Edition { NoEdition = 0, Enterprise = 1, Regulatory = 2, Financial = 3 };

// Gives widget its style role (the object name the style sheet selects). The name the form
// gave it stays readable as the property "formName", so tools and tests still find it.
void setRole(QWidget* widget, const char* role);

// The widget below root that the form named formName.
template <typename T> T findFormWidget(const QWidget* root, const char* formName);

// The agreement line with its two links ("SoftwareLicense", "PrivacyPolicy").
QString agreementLinksText();

// Minimise, close and return buttons of the title bar.
void styleTitleBar(QPushButton* min, QPushButton* close, QPushButton* back);

// Every button below root gets the pointing-hand cursor.
void usePointingHand(QWidget* root);

// Puts the three edition buttons into group with their edition numbers as ids.
void registerEditions(QButtonGroup* group, QRadioButton* enterprise, QRadioButton* regulatory,
                      QRadioButton* financial);

// "1", "2" or "3" checks that edition and gives its button the focus; anything else checks
// none.
void preselectEdition(QButtonGroup* group, const QString& edition);

// The checked edition, NoEdition when none is.
int checkedEdition(const QButtonGroup* group);

// The account and the phone form have the same frame: background, title bar, logo, the QR
// code corner, the edition label and the company code and account boxes above their own
// fields; below them the tip, the agreement line and the edition buttons.
template <typename Form> void styleFormHead(Form* ui)
{
    setRole(ui->backgroundWidget, "backgroundWidget");
    styleTitleBar(ui->pBtnMin, ui->pBtnClose, ui->pBtnReturn);
    setRole(ui->lblLogo, "logoQLabel");
    ui->lblLogo->setText(QString());
    setRole(ui->pBtnQRCode, "iconPushButton");
    ui->pBtnQRCode->setText(QString());
    ui->pBtnQRCode->setIcon(QIcon(QStringLiteral(":/image/images/halfQrcode.png")));
    ui->pBtnQRCode->setIconSize(QSize(30, 30));
    setRole(ui->lblType, "normalQLabel");
    setRole(ui->lEditCompanyCode, "normalQLineEdit");
    setRole(ui->lEditAccount, "normalQLineEdit");
}

// The lower part of that frame; root is the screen.
template <typename Form> void styleFormFoot(Form* ui, QWidget* root)
{
    setRole(ui->lblTip, "tipQLabel");
    setRole(ui->lblRight, "tipQLabel");
    ui->lblRight->setText(agreementLinksText());
    usePointingHand(root);
    registerEditions(ui->btnGroupType, ui->rdoBtnEnterprise, ui->rdoBtnRegulatory, ui->rdoBtnFinancial);
}

QWidget* findFormWidgetImpl(const QWidget* root, const char* formName);

template <typename T> T findFormWidget(const QWidget* root, const char* formName)
{
    return qobject_cast<T>(findFormWidgetImpl(root, formName));
}

} // namespace SignInForm
