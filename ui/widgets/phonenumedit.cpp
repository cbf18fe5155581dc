#include "phonenumedit.h"

#include "ui_phonenumedit.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QRegExp>
#include <QRegExpValidator>
#include <QScrollBar>
#include <QStyle>

namespace {
constexpr int kRowHeight = 30;
constexpr int kMaxVisibleRows = 5;
const QString kDefaultAreaCode = QStringLiteral("86");
} // namespace

PhoneNumEdit::PhoneNumEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::PhoneNumEdit>())
{
    ui->setupUi(this);

    ui->lblPlus->setObjectName(QStringLiteral("normalBlueQLabel"));
    ui->lEditAreaCode->setObjectName(QStringLiteral("noBorderQLineEdit"));
    ui->lEditAreaCode->setMaxLength(4);
    ui->lEditAreaCode->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), ui->lEditAreaCode));
    ui->splitLine->setObjectName(QStringLiteral("hSplitLine"));
    ui->lEditPhoneNum->setObjectName(QStringLiteral("underlinePaddingQLineEdit"));
    ui->lEditPhoneNum->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), ui->lEditPhoneNum));

    ui->areaList->setObjectName(QStringLiteral("phoneAreaCodeQListWidget"));
    // The scroll area polished its scroll bar when it made it, so the new role only takes
    // effect after polishing it again.
    QScrollBar* bar = ui->areaList->verticalScrollBar();
    bar->setObjectName(QStringLiteral("phoneAreaCodeQScrollBar"));
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);
    auto* shadow = new QGraphicsDropShadowEffect(ui->areaList);
    shadow->setOffset(2, -2);
    shadow->setColor(Qt::gray);
    shadow->setBlurRadius(2);
    ui->areaList->setGraphicsEffect(shadow);
    ui->areaList->hide();

    // One Tab stop in its window's order, its fields moved along with it by setTabOrder(),
    // which passes over a widget without a focus policy of its own: the fields then stayed
    // where they were made, after every other control of the screen. Tab enters at the
    // number, where the focus proxy sends it, and goes on to the area code and to the list
    // that code opens (chosen from with the arrows and Enter).
    setFocusPolicy(ui->lEditPhoneNum->focusPolicy());
    setFocusProxy(ui->lEditPhoneNum);
    setTabOrder(ui->lEditPhoneNum, ui->lEditAreaCode);
    setTabOrder(ui->lEditAreaCode, ui->areaList);
    ui->lEditPhoneNum->setFocus();

    connect(ui->lEditAreaCode, &CustomLineEdit::clicked, this, qOverload<>(&PhoneNumEdit::showAreaList));
    connect(ui->lEditAreaCode, &QLineEdit::textChanged, this,
            qOverload<QString>(&PhoneNumEdit::showAreaList));
    connect(ui->areaList, &QListWidget::itemClicked, this, &PhoneNumEdit::setAreaCodeBySelect);
    connect(ui->areaList, &QListWidget::itemActivated, this, &PhoneNumEdit::setAreaCodeBySelect);
    for (QWidget* field : {static_cast<QWidget*>(ui->lEditPhoneNum), static_cast<QWidget*>(ui->lEditAreaCode),
                           static_cast<QWidget*>(ui->areaList)})
        field->installEventFilter(this);
}

PhoneNumEdit::~PhoneNumEdit() = default;

void PhoneNumEdit::setAreaList(const AreaCodeTable& table)
{
    if (&table != &m_areaCodes)
        m_areaCodes = table;
}

QString PhoneNumEdit::areaCode() const
{
    return ui->lEditAreaCode->text();
}

QString PhoneNumEdit::phoneNumber() const
{
    return ui->lEditPhoneNum->text();
}

void PhoneNumEdit::setAreaCode(const QString& code)
{
    ui->lEditAreaCode->setText(code.isEmpty() ? kDefaultAreaCode : code);
}

void PhoneNumEdit::setPhoneNumber(const QString& number)
{
    ui->lEditPhoneNum->setText(number);
}

void PhoneNumEdit::setAreaCodeEnabled(bool enabled)
{
    ui->lEditAreaCode->setEnabled(enabled);
}

void PhoneNumEdit::focusPhoneNumber()
{
    ui->lEditPhoneNum->setFocus();
}

void PhoneNumEdit::showAreaList()
{
    showAreaList(ui->lEditAreaCode->text());
}

QWidget* PhoneNumEdit::makeRow(const AreaCode& entry)
{
    auto* row = new QWidget(ui->areaList);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* codeLabel = new QLabel(QStringLiteral(" +") + entry.code, row);
    codeLabel->setObjectName(QStringLiteral("normalBlueQLabel"));
    codeLabel->setFixedWidth(55);
    auto* nameLabel = new QLabel(entry.name, row);
    nameLabel->setObjectName(QStringLiteral("leftSpaceQLabel"));
    layout->addWidget(codeLabel);
    layout->addWidget(nameLabel);
    layout->addStretch();
    return row;
}

void PhoneNumEdit::showAreaList(QString txt)
{
    QListWidget* list = ui->areaList;
    list->clear();

    QListWidgetItem* exactMatch = nullptr;
    for (const AreaCode& entry : qAsConst(m_areaCodes)) {
        if (!entry.code.contains(txt))
            continue;
        auto* item = new QListWidgetItem(entry.code);
        item->setData(Qt::UserRole, entry.code);
        item->setSizeHint(QSize(20, kRowHeight));
        list->addItem(item);
        list->setItemWidget(item, makeRow(entry));
        if (!exactMatch && entry.code == txt)
            exactMatch = item;
    }
    list->sortItems(Qt::AscendingOrder);
    if (exactMatch)
        list->setCurrentItem(exactMatch);

    const int rows = list->count();
    const int fieldHeight = ui->lEditPhoneNum->height();
    if (rows >= kMaxVisibleRows) {
        resize(width(), fieldHeight + 158);
        list->viewport()->setFixedHeight(kMaxVisibleRows * kRowHeight);
        list->resize(list->width(), kMaxVisibleRows * kRowHeight + 3);
        list->show();
    } else if (rows > 0) {
        resize(width(), fieldHeight + kRowHeight * rows + 8);
        list->viewport()->setFixedHeight(kRowHeight * rows);
        list->resize(list->width(), kRowHeight * rows + 3);
        list->show();
    } else {
        collapseAreaList();
    }
}

void PhoneNumEdit::closeAreaList()
{
    collapseAreaList();
}

void PhoneNumEdit::setAreaCodeBySelect(QListWidgetItem* item)
{
    // The field is filled before the list closes: the new text refilters and reopens the
    // list, and hiding the focused list may already hand the focus to the number field, in
    // which case focusing it again would not close anything.
    if (item) {
        const QString code = item->data(Qt::UserRole).toString();
        if (code != ui->lEditAreaCode->text())
            ui->lEditAreaCode->setText(code); // refilling the list deletes item
    }
    // Shrinking the editor as well: a tall empty editor would swallow clicks meant for the
    // widgets below it.
    collapseAreaList();
    ui->lEditPhoneNum->setFocus();
}

void PhoneNumEdit::collapseAreaList()
{
    // Asked of the list itself, so it also holds before the editor's window is shown.
    if (ui->areaList->isHidden())
        return;
    ui->areaList->hide();
    resize(width(), height() - ui->areaList->height());
}

bool PhoneNumEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lEditPhoneNum && event->type() == QEvent::FocusIn) {
        collapseAreaList();
    } else if (event->type() == QEvent::FocusOut) {
        // Tab from the code or its list goes on below the editor, where the open list lies
        // over the very field that now takes the typing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* now = QApplication::focusWidget();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !(now && isAncestorOf(now)))
            collapseAreaList();
    }
    return QWidget::eventFilter(watched, event);
}
