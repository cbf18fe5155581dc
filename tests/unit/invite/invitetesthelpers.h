#pragma once

// Small helpers of the invitation and account-card tests.

#include <QApplication>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>

template <typename T>
QList<T*> visibleTopLevels()
{
    QList<T*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            found << t;
    }
    return found;
}

template <typename T>
T* visibleTopLevel()
{
    const QList<T*> all = visibleTopLevels<T>();
    return all.size() == 1 ? all.first() : nullptr;
}

// Closes and deletes every top-level window left by a test.
inline void closeTopLevels()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Types text into widget key by key, each key carrying its character, as a keyboard (or an
// input method committing one character at a time) would.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
