/*
 * Finds the schedule form's widgets and drives the date-time picker through simulated clicks and
 * keys, so the picker's own handlers do the work. pickRow opens the list, matches rows by the time
 * stored in each item rather than by the text shown, and passes the index to clickRow, which needs
 * the list already open. stepTime leaves the list aside and works on the time editor.
 */
#include "scheduletestkit.h"

#include "screenprobe.h"
#include "zqdatetimecombobox.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace ScheduleKit {

QWidget* formWidget(const QWidget* root, const char* formName)
{
    return SignInForm::findFormWidgetImpl(root, formName);
}

QStringList toasts(const QWidget* w)
{
    return toastTexts(w, ToastScope::Visible);
}

QListWidget* listOf(const ZQDateTimeComboBox* box)
{
    return find<QListWidget*>(box, "timeList");
}

QStringList rowTexts(const ZQDateTimeComboBox* box)
{
    QStringList out;
    QListWidget* list = listOf(box);
    for (int i = 0; i < list->count(); ++i) {
        QWidget* row = list->itemWidget(list->item(i));
        const QLabel* label = row ? row->findChild<QLabel*>() : nullptr;
        // A row without a widget or label still adds an empty text, so indexes here match the
        // list's rows.
        out << (label ? label->text() : QString());
    }
    return out;
}

void clickRow(ZQDateTimeComboBox* box, int row)
{
    QListWidget* list = listOf(box);
    QListWidgetItem* item = list->item(row);
    // A row scrolled out of view has its rectangle outside the viewport, and the click would miss
    // it.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

bool pickRow(ZQDateTimeComboBox* box, const QDateTime& dt)
{
    find<QPushButton*>(box, "pBtnShowList")->click();
    QListWidget* list = listOf(box);
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toDateTime() == dt) {
            clickRow(box, i);
            return true;
        }
    }
    return false;
}

void stepTime(ZQDateTimeComboBox* box, bool minutes, int steps)
{
    auto* edit = find<QTimeEdit*>(box, "tEditTime");
    edit->setFocus();
    edit->setCurrentSection(minutes ? QDateTimeEdit::MinuteSection : QDateTimeEdit::HourSection);
    for (int i = 0; i < qAbs(steps); ++i)
        QTest::keyClick(edit, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
}

QJsonObject fixture(const QString& name)
{
    QFile file(qEnvironmentVariable("ZQ_SOURCE_DIR") + QStringLiteral("/tests/fixtures/schedule/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    // Malformed JSON, or a top level that is not an object, gives an empty object without stopping
    // the test.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace ScheduleKit
