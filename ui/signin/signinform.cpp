/*
 * Styles the widgets of the sign-in forms, looks them up by the names the form gave them and ties
 * the edition buttons to numbers. The functions keep no state of their own: setRole leaves the
 * form's name on the widget, where findFormWidgetImpl reads it back, and registerEditions puts the
 * ids into the button group that preselectEdition and checkedEdition query. It therefore has to
 * run before those two.
 */
#include "signinform.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>

namespace SignInForm {

void setRole(QWidget* widget, const char* role)
{
    // Only the first call records the name; a later role change would otherwise overwrite it with
    // the earlier role.
    if (!widget->property("formName").isValid())
        widget->setProperty("formName", widget->objectName());
    widget->setObjectName(QString::fromLatin1(role));
}

QWidget* findFormWidgetImpl(const QWidget* root, const char* formName)
{
    const QString name = QString::fromLatin1(formName);
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const QVariant v = w->property("formName");
        // A widget that has a role answers only to its form name, never to the role it now carries
        // as object name.
        if (v.isValid() ? v.toString() == name : w->objectName() == name)
            return w;
    }
    return nullptr;
}

QString agreementLinksText()
{
    return QStringLiteral("<style> a {text-decoration: none} </style> "
                          "<a style = 'color: #006FFF' href = 'SoftwareLicense'>《软件许可及服务协议》</a>"
                          "和<a style = 'color: #006FFF' href = 'PrivacyPolicy'>《隐私政策》</a>");
}

void styleTitleBar(QPushButton* min, QPushButton* close, QPushButton* back)
{
    struct Item {
        QPushButton* button;
        const char* icon;
        QSize size;
        const char* tip;
    };
    const Item items[] = {
        {min, ":/image/images/minimize.png", QSize(12, 12), "最小化"},
        {close, ":/image/images/close.png", QSize(12, 12), "关闭"},
        {back, ":/image/images/return.png", QSize(7, 13), "返回"},
    };
    for (const Item& item : items) {
        // A null button is skipped, so a caller may leave out any of the three.
        if (!item.button)
            continue;
        setRole(item.button, "titlePushButton");
        item.button->setText(QString());
        item.button->setIcon(QIcon(QString::fromLatin1(item.icon)));
        item.button->setIconSize(item.size);
        item.button->setToolTip(QString::fromUtf8(item.tip));
    }
}

void usePointingHand(QWidget* root)
{
    const auto buttons = root->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons)
        button->setCursor(Qt::PointingHandCursor);
}

void registerEditions(QButtonGroup* group, QRadioButton* enterprise, QRadioButton* regulatory,
                      QRadioButton* financial)
{
    group->setExclusive(true);
    const QPair<QRadioButton*, int> editions[] = {
        {enterprise, Enterprise}, {regulatory, Regulatory}, {financial, Financial}};
    for (const auto& e : editions) {
        // A button that joined a group without an explicit id has an automatic, negative one;
        // adding it again gives it its edition number.
        group->removeButton(e.first);
        group->addButton(e.first, e.second);
    }
}

void preselectEdition(QButtonGroup* group, const QString& edition)
{
    int id = NoEdition;
    if (edition == QLatin1String("1"))
        id = Enterprise;
    else if (edition == QLatin1String("2"))
        id = Regulatory;
    else if (edition == QLatin1String("3"))
        id = Financial;
    // NoEdition is not an id in the group, so button(0) returns null and nothing is checked or
    // focused.
    QAbstractButton* button = group->button(id);
    if (!button)
        return;
    button->setChecked(true);
    button->setFocus();
}

int checkedEdition(const QButtonGroup* group)
{
    const int id = group->checkedId();
    // checkedId() is -1 when no button is checked; that becomes 0, NoEdition.
    return id < 0 ? NoEdition : id;
}

} // namespace SignInForm
