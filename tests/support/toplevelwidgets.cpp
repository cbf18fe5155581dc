/*
 * Closes or deletes the application's top-level widgets from a snapshot, where a QPointer that has
 * turned null marks a widget destroyed along with an earlier one.
 */
#include "toplevelwidgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

QList<QPointer<QWidget>> topLevelWidgetSnapshot()
{
    QList<QPointer<QWidget>> out;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets)
        out << w;
    return out;
}

void deleteTopLevelWidgets(const QWidget* keep)
{
    const QList<QPointer<QWidget>> widgets = topLevelWidgetSnapshot();
    for (const QPointer<QWidget>& w : widgets) {
        // Windows owned by keep have a parent widget, so they stay as well.
        if (w && w != keep && !w->parentWidget())
            delete w.data();
    }
}

void closeVisibleTopLevelWidgets()
{
    const QList<QPointer<QWidget>> widgets = topLevelWidgetSnapshot();
    for (const QPointer<QWidget>& w : widgets) {
        if (w && w->isVisible())
            w->close();
    }
    QTest::qWait(0);
}

void closeTopLevelWindows(const QWidget* keep)
{
    const QList<QPointer<QWidget>> widgets = topLevelWidgetSnapshot();
    for (const QPointer<QWidget>& w : widgets) {
        if (w && w != keep && !w->parentWidget())
            w->close();
    }
    // A deletion asked for on close is only a posted event, which processEvents() may leave
    // waiting, so it is sent by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeAndDeleteTopLevelWidgets()
{
    const QList<QPointer<QWidget>> widgets = topLevelWidgetSnapshot();
    for (const QPointer<QWidget>& w : widgets) {
        if (w)
            w->close();
    }
    // close() may merely hide a widget, hence the second pass.
    for (const QPointer<QWidget>& w : widgets) {
        if (w && !w->parentWidget())
            w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
