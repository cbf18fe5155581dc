#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

// Looks and small rules that the sign-in screens' forms share.
namespace SignInForm {

// Edition numbers (the login type): 1 listed company, 2 regulator, 3 financial institution.
enum Edition { NoEdition = 0, Enterprise = 1, Regulatory = 2, Financial = 3 };

// Gives widget its style role (the object name the style sheet selects). The name the form
// gave it stays readable as the property "formName", so tools and tests still find it.
void setRole(QWidget* widget, const char* role);

// The widget below root that the form named formName.
template <typename T>
T findFormWidget(const QWidget* root, const char* formName);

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

QWidget* findFormWidgetImpl(const QWidget* root, const char* formName);

template <typename T>
T findFormWidget(const QWidget* root, const char* formName)
{
    return qobject_cast<T>(findFormWidgetImpl(root, formName));
}

} // namespace SignInForm
