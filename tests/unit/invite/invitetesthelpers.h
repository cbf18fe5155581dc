#pragma once

// Small helpers of the invitation and account-card tests. Top-level widgets are found,
// closed and deleted with the shared helpers (toplevelwidgets.h).

#include "toplevelwidgets.h"

#include <QString>
#include <QTest>
#include <QWidget>

// Types text into widget key by key, each key carrying its character, as a keyboard (or an
// input method committing one character at a time) would.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
