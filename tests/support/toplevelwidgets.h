#pragma once

// Finding, closing and deleting the top-level widgets a test left open.
//
// Closing or deleting one top-level widget can take others with it: a screen's toasts and
// dialogs are top-level widgets of their own, children of the screen. So every function
// here works on a snapshot of QApplication::topLevelWidgets() held through QPointers and
// passes over what is gone by the time its turn comes.
//
//     void cleanup() { deleteTopLevelWidgets(); }                // nothing survives the case
//     void cleanup() { deleteTopLevelWidgets<SignInScreen>(); }  // only the screens (and theirs)
//     QTRY_VERIFY((home = visibleTopLevel<HomeScreen>()));

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

// The top-level widgets now, each behind a QPointer.
QList<QPointer<QWidget>> topLevelWidgetSnapshot();

// The visible top-level widgets of class T, in the application's order.
template <typename T> QList<T*> visibleTopLevels()
{
    QList<T*> found;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            found << t;
    }
    return found;
}

// The first visible top-level widget of class T, null when there is none.
template <typename T> T* visibleTopLevel()
{
    const QList<T*> found = visibleTopLevels<T>();
    return found.isEmpty() ? nullptr : found.first();
}

// The visible top-level widget of class T when it is the only one, null otherwise.
template <typename T> T* soleVisibleTopLevel()
{
    const QList<T*> found = visibleTopLevels<T>();
    return found.size() == 1 ? found.first() : nullptr;
}

// Deletes (at once) every top-level widget without a parent widget but keep; those with a
// parent go with it.
void deleteTopLevelWidgets(const QWidget* keep = nullptr);

// Deletes (at once) every top-level widget of class T, and with it what it owns.
template <typename T> void deleteTopLevelWidgets()
{
    const QList<QPointer<QWidget>> widgets = topLevelWidgetSnapshot();
    for (const QPointer<QWidget>& w : widgets) {
        if (w && qobject_cast<T*>(w.data()))
            delete w.data();
    }
}

// Closes every visible top-level widget and lets the event loop run once, so what deletes
// itself on close is gone.
void closeVisibleTopLevelWidgets();

// Closes every top-level window (no parent widget) but keep, shown or not, and carries out
// the deletions that closing asked for.
void closeTopLevelWindows(const QWidget* keep = nullptr);

// Closes every top-level widget, then deletes every window still there, and carries out
// the deletions: each case starts without screens.
void closeAndDeleteTopLevelWidgets();
