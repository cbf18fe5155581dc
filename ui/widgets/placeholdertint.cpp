#include "placeholdertint.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTextEdit>

namespace {

// The text colour blended most of the way towards white, which the fields sit on (their
// own background is often transparent, so it cannot be asked).
QColor tinted(const QColor& text)
{
    constexpr double keep = 0.45;
    return QColor::fromRgbF(text.redF() * keep + (1 - keep), text.greenF() * keep + (1 - keep),
                            text.blueF() * keep + (1 - keep));
}

} // namespace

void PlaceholderTint::ensureInstalled()
{
    static PlaceholderTint* installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new PlaceholderTint(qApp);
    qApp->installEventFilter(installed);
}

bool PlaceholderTint::eventFilter(QObject* watched, QEvent* event)
{
    // The style sheet sets its palette while the widget is polished, and again whenever the
    // sheet changes; each time the placeholder follows the new text colour.
    const QEvent::Type type = event->type();
    if ((type == QEvent::PaletteChange || type == QEvent::Polish) &&
        (qobject_cast<QLineEdit*>(watched) || qobject_cast<QTextEdit*>(watched))) {
        auto* widget = static_cast<QWidget*>(watched);
        QPalette palette = widget->palette();
        const QColor wanted = tinted(palette.color(QPalette::Text));
        if (palette.color(QPalette::PlaceholderText) != wanted) {
            palette.setColor(QPalette::PlaceholderText, wanted);
            widget->setPalette(palette);
        }
    }
    return QObject::eventFilter(watched, event);
}
