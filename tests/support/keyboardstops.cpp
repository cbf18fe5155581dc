/*
 * Drives a screen by keyboard for tests, names where the focus lands and compares pictures of a
 * button. focusedStop() turns the focus widget into a name, and the other walking functions work
 * on those names, not on widgets. tabRound() collects the names of one trip round the Tab chain,
 * and tabTo() uses such a trip to learn how many presses are enough. focusMarkFault() works on two
 * images alone, and OpenedDocuments catches file links for as long as it lives.
 */
#include "keyboardstops.h"

#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QDesktopServices>
#include <QLabel>
#include <QtTest>

QString focusedStop(const QWidget* screen)
{
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf() is false for the screen itself and for widgets in another window, so focus
    // there counts as no stop.
    if (!focus || !screen->isAncestorOf(focus))
        return QString();
    const QVariant formName = focus->property("formName");
    // A formName that is set but empty still wins over the object name.
    QString stop = formName.isValid() ? formName.toString() : focus->objectName();
    // A label with keyboard-reachable links selects the link that has the focus.
    if (const auto* label = qobject_cast<const QLabel*>(focus); label && label->hasSelectedText())
        stop += QLatin1Char(':') + label->selectedText();
    return stop;
}

QStringList tabRound(QWidget* screen, QWidget* first, bool backward)
{
    QApplication::setActiveWindow(screen);
    if (!QTest::qWaitForWindowActive(screen))
        return {QStringLiteral("window not active")};
    // The focus reason is the one a real Tab press gives, because widgets may react to it, as a
    // line edit does when it selects its text.
    first->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QStringList stops{focusedStop(screen)};
    // Generous: no screen has half as many stops; a chain that never comes back stops here.
    for (int i = 0; i < 60; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
        const QString stop = focusedStop(screen);
        // The trip is over when the first name comes up again, and that repeat is not added. Names
        // are compared, so a different widget with the same name as the first also ends it.
        if (stop == stops.first())
            break;
        stops << stop;
    }
    return stops;
}

QStringList reversedRound(const QStringList& forward)
{
    // Shift+Tab starts at the same stop and then meets the rest from the end: A, B, C, D becomes
    // A, D, C, B.
    if (forward.isEmpty())
        return {};
    QStringList backward{forward.first()};
    for (int i = forward.size() - 1; i > 0; --i)
        backward << forward[i];
    return backward;
}

bool tabTo(QWidget* screen, QWidget* first, const QString& stop)
{
    const QStringList stops = tabRound(screen, first);
    // A full round leaves the focus back on first, so stop is checked there before any key is
    // sent, and as many presses as there are stops go once round the chain.
    for (int i = 0; i < stops.size() && focusedStop(screen) != stop; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (focusedStop(screen) == stop)
        return true;
    qWarning().noquote() << "Tab never reaches" << stop << "but" << stops.join(QStringLiteral(", "));
    return false;
}

bool sameStops(const QStringList& visited, const QStringList& expected)
{
    if (visited == expected)
        return true;
    qWarning().noquote() << "Tab visits:   " << visited.join(QStringLiteral(", "));
    qWarning().noquote() << "expected:     " << expected.join(QStringLiteral(", "));
    return false;
}

QString focusMarkFault(const QImage& plain, const QImage& focused, bool keepsFill)
{
    // The loops below use plain's size for both pictures, so the sizes must agree before any pixel
    // is read.
    if (focused.size() != plain.size())
        return QStringLiteral("the pictures differ in size: %1x%2 focused, %3x%4 plain")
            .arg(focused.width())
            .arg(focused.height())
            .arg(plain.width())
            .arg(plain.height());
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            changed += plain.pixel(x, y) != focused.pixel(x, y);
    // This is the number of pixels in a border one pixel wide; the 4 corners would otherwise count
    // twice. A 100x30 button gives 2 * 130 - 4 = 256. Changed pixels count wherever they lie, not
    // just on the border.
    const int ring = 2 * (plain.width() + plain.height()) - 4;
    if (changed < ring)
        return QStringLiteral("%1 of %2 pixels change").arg(changed).arg(ring);
    if (keepsFill) {
        // One sample stands for the fill: 8 pixels from the left at half height. The picture must
        // therefore be more than 8 pixels wide, and the mark must not reach that far in.
        const QPoint middle(8, focused.height() / 2);
        if (QColor(focused.pixel(middle)) != QColor(plain.pixel(middle)))
            return QStringLiteral("the fill changes inside the ring: %1 focused, %2 plain")
                .arg(QColor(focused.pixel(middle)).name(), QColor(plain.pixel(middle)).name());
    }
    return QString();
}

OpenedDocuments::OpenedDocuments()
{
    // Qt calls the slot by its name "open", so renaming it or taking it out of the slots breaks
    // the catch without a compile error.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

OpenedDocuments::~OpenedDocuments()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void OpenedDocuments::open(const QUrl& url)
{
    names << url.fileName();
}
