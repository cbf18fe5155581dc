#pragma once

// The menu behind a meeting row's "more" button (the button with the style role
// noBorderSmallQPushButton), read as a person reads it: the entries' texts, one entry.

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

// The row's menu; null when the row has no such button or the button no menu.
inline QMenu* rowMenu(const QWidget* row)
{
    auto* button = row->findChild<QPushButton*>(QStringLiteral("noBorderSmallQPushButton"));
    return button ? button->menu() : nullptr;
}

// The entries' texts in the menu's order; empty when there is no menu.
inline QStringList rowMenuTexts(const QWidget* row)
{
    QStringList texts;
    if (QMenu* menu = rowMenu(row)) {
        for (QAction* a : menu->actions())
            texts << a->text();
    }
    return texts;
}

// The entry of the row's menu with that text; null when there is none.
inline QAction* rowMenuEntry(const QWidget* row, const QString& text)
{
    QMenu* menu = rowMenu(row);
    if (!menu)
        return nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}
