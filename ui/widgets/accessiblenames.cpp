#include "accessiblenames.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

// The name we gave a widget, so that we can tell it from one its screen gave it.
const char* const kAutoNameProperty = "zqAutoAccessibleName";

QString plainText(const QString& text, Qt::TextFormat format)
{
    QString out = text;
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        out = doc.toPlainText();
    }
    // "&确定" shows as 确定 with a mnemonic; "&&" is a shown "&".
    out.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    out.remove(QLatin1Char('&'));
    out.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return out.simplified();
}

QString tipOf(const QWidget* w)
{
    QString tip = plainText(w->toolTip(), Qt::AutoText);
    if (tip.isEmpty())
        tip = w->statusTip().simplified();
    return tip;
}

QString buddyText(const QWidget* w)
{
    const QWidget* window = w->window();
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == w) {
            const QString text = plainText(label->text(), label->textFormat());
            if (!text.isEmpty())
                return text;
        }
    }
    return QString();
}

// Shows each label of w's window that is visible, names no other widget and has a text
// to visit, with its place and w's in window coordinates, until visit returns true.
void visitFreeLabels(
    const QWidget* w,
    const std::function<bool(const QString& text, const QRect& label, const QRect& widget)>& visit)
{
    const QWidget* window = w->window();
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->window() != window || !label->isVisibleTo(window) || label->buddy())
            continue;
        const QString text = plainText(label->text(), label->textFormat());
        if (text.isEmpty())
            continue;
        if (visit(text, QRect(label->mapTo(window, QPoint(0, 0)), label->size()), r))
            return;
    }
}

// The text under an icon-only button, or right beside it, that says what it does: the
// home screen's big buttons are pictures with their caption set below them.
QString captionText(const QWidget* w)
{
    QString below;
    QString beside;
    visitFreeLabels(w, [&](const QString& text, const QRect& l, const QRect& r) {
        const bool under = l.center().x() >= r.left() - 8 && l.center().x() <= r.right() + 8 &&
                           l.top() >= r.bottom() - 2 && l.top() <= r.bottom() + 24;
        if (under) {
            below = text;
            return true;
        }
        const bool right = l.center().y() >= r.top() && l.center().y() <= r.bottom() &&
                           l.left() >= r.right() - 2 && l.left() <= r.right() + 16;
        if (right && beside.isEmpty())
            beside = text;
        return false;
    });
    return below.isEmpty() ? beside : below;
}

// The label on the left of an input field in its row, or right above it, as forms set
// their captions.
QString fieldCaption(const QWidget* w)
{
    QString left;
    QString above;
    visitFreeLabels(w, [&](const QString& text, const QRect& l, const QRect& r) {
        const bool before = l.center().y() >= r.top() && l.center().y() <= r.bottom() &&
                            l.right() <= r.left() + 2 && l.right() >= r.left() - 40;
        if (before) {
            left = text;
            return true;
        }
        const bool over = l.bottom() <= r.top() + 2 && l.bottom() >= r.top() - 24 &&
                          l.left() >= r.left() - 8 && l.left() <= r.right();
        if (over && above.isEmpty())
            above = text;
        return false;
    });
    return left.isEmpty() ? above : left;
}

// Part of a control made of several widgets (the line edit of a spin box or of an
// editable combo box): the outer control carries the name and the tab stop.
bool insideCompound(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    }
    return false;
}

// The focus proxy of a widget around it: Tab reaches it as that widget.
bool standsInFor(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->focusProxy() == w)
            return true;
        if (p == window)
            break;
    }
    return false;
}

// Inside a control that is one Tab stop and hands the focus to a field of its own (a spin
// box, the phone editor): the control has set the order of its fields, and Qt's
// setTabOrder() moves them along with it. Placed one by one they would go by rectangles that
// say nothing about that order: the phone editor's number field runs under its area code,
// and its list of codes keeps its full height while hidden, which made one row of all the
// form below it. setTabOrder() passes over a widget that takes no focus itself, so the
// fields of such a one are placed one by one after all.
bool insideOneStop(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const QWidget* proxy = p->focusProxy();
        if (proxy && (p->focusPolicy() & Qt::TabFocus) && p->isAncestorOf(proxy))
            return true;
    }
    return false;
}

bool isInputControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// The name from what the widget shows, ignoring any accessible name it has.
QString shownName(const QWidget* w)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        QString name = plainText(button->text(), Qt::PlainText);
        if (name.isEmpty())
            name = tipOf(w);
        if (name.isEmpty())
            name = captionText(w);
        return name;
    }
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = plainText(label->text(), label->textFormat());
        return text.isEmpty() ? tipOf(w) : text;
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        const QString title = plainText(box->title(), Qt::PlainText);
        return title.isEmpty() ? tipOf(w) : title;
    }
    if (isInputControl(w)) {
        QString name = buddyText(w);
        if (name.isEmpty()) {
            if (const auto* edit = qobject_cast<const QLineEdit*>(w))
                name = edit->placeholderText().simplified();
            else if (const auto* text = qobject_cast<const QTextEdit*>(w))
                name = text->placeholderText().simplified();
            else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
                name = plain->placeholderText().simplified();
            else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
                if (combo->lineEdit())
                    name = combo->lineEdit()->placeholderText().simplified();
            }
        }
        if (name.isEmpty())
            name = tipOf(w);
        return name.isEmpty() ? fieldCaption(w) : name;
    }
    return tipOf(w);
}

// Whether Qt would leave the widget without a name: its own accessibility names buttons,
// labels and group boxes from their text (and keeps that up to date), input fields only
// from a buddy label, anything else not at all.
bool needsOurName(const QWidget* w)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return plainText(button->text(), Qt::PlainText).isEmpty();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return plainText(label->text(), label->textFormat()).isEmpty() && !w->toolTip().isEmpty();
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title().isEmpty();
    if (isInputControl(w))
        return !insideCompound(w, w->window());
    // Anything else the user can tab to is a control of its own kind.
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !insideCompound(w, w->window()) &&
           !standsInFor(w, w->window());
}

struct TabStop {
    QWidget* widget;
    QRect rect;
};

// Reading order: rows top to bottom, each row left to right. A row is everything whose
// middle lies within the height of the row's first control.
QList<TabStop> inRows(QList<TabStop> stops)
{
    std::stable_sort(stops.begin(), stops.end(), [](const TabStop& a, const TabStop& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    QList<TabStop> ordered;
    for (int i = 0; i < stops.size();) {
        const QRect& first = stops[i].rect;
        int end = i + 1;
        while (end < stops.size() && stops[end].rect.center().y() <= first.bottom())
            ++end;
        QList<TabStop> row = stops.mid(i, end - i);
        std::stable_sort(row.begin(), row.end(),
                         [](const TabStop& a, const TabStop& b) { return a.rect.left() < b.rect.left(); });
        ordered.append(row);
        i = end;
    }
    return ordered;
}

} // namespace

AccessibleNames::AccessibleNames(QObject* parent) : QObject(parent) {}

void AccessibleNames::install(QCoreApplication* app)
{
    if (!app || app->findChild<AccessibleNames*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new AccessibleNames(app));
}

QString AccessibleNames::displayedName(const QWidget* w)
{
    if (!w)
        return QString();
    const QString own = w->accessibleName();
    return own.isEmpty() ? shownName(w) : own;
}

void AccessibleNames::nameWidget(QWidget* w)
{
    if (!w)
        return;
    const QString ours = w->property(kAutoNameProperty).toString();
    const QString current = w->accessibleName();
    if (!current.isEmpty() && current != ours)
        return;
    const QString name = needsOurName(w) ? shownName(w) : QString();
    if (name == current)
        return;
    w->setAccessibleName(name);
    w->setProperty(kAutoNameProperty, name.isEmpty() ? QVariant() : QVariant(name));
}

void AccessibleNames::orderTabs(QWidget* window)
{
    if (!window)
        return;
    QList<TabStop> stops;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !(c->focusPolicy() & Qt::TabFocus) || insideCompound(c, window) ||
            insideOneStop(c, window))
            continue;
        stops.append({c, QRect(c->mapTo(window, QPoint(0, 0)), c->size())});
    }
    if (stops.size() < 2)
        return;

    // A stop that holds others (a scroll area around a form) is followed by its own stops in
    // their rows before the stops after it: the form's rows run on below what the area
    // shows and would otherwise mix with the buttons under the area.
    QSet<QWidget*> stopWidgets;
    for (const TabStop& s : stops)
        stopWidgets.insert(s.widget);
    QList<TabStop> outer;
    QHash<QWidget*, QList<TabStop>> inner;
    for (const TabStop& s : stops) {
        QWidget* holder = s.widget->parentWidget();
        while (holder && holder != window && !stopWidgets.contains(holder))
            holder = holder->parentWidget();
        if (holder && holder != window)
            inner[holder].append(s);
        else
            outer.append(s);
    }
    QList<QWidget*> ordered;
    std::function<void(const QList<TabStop>&)> visit = [&](const QList<TabStop>& level) {
        for (const TabStop& s : inRows(level)) {
            ordered.append(s.widget);
            const auto it = inner.constFind(s.widget);
            if (it != inner.constEnd())
                visit(it.value());
        }
    };
    visit(outer);
    for (int i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

bool AccessibleNames::eventFilter(QObject* watched, QEvent* event)
{
    // A window's show event comes after those of its children, so all of them are named
    // and placed when it is ordered.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        nameWidget(w);
        if (w->isWindow() && !w->property(kKeepTabOrderProperty).toBool())
            orderTabs(w);
    }
    return QObject::eventFilter(watched, event);
}
