/*
 * Shortens outside strings and pins labels to plain text; show() and toolTip() both run their text
 * through cut() first.
 */
#include "outsidetext.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace OutsideText {

QString cut(const QString& text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // The ellipsis takes one place: with maxChars 300, 299 characters stay, or 298 when the 299th
    // is a high surrogate.
    int keep = qMax(0, maxChars - 1);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

void makePlain(QWidget* root)
{
    // findChildren() leaves out root itself.
    if (auto* self = qobject_cast<QLabel*>(root))
        self->setTextFormat(Qt::PlainText);
    for (QLabel* label : root->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

void show(QLabel* label, const QString& text, int maxChars)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(cut(text, maxChars));
}

QString toolTip(const QString& text, int maxChars)
{
    const QString shown = cut(text, maxChars);
    if (!Qt::mightBeRichText(shown))
        return shown;
    return QStringLiteral("<span>%1</span>").arg(shown.toHtmlEscaped());
}

} // namespace OutsideText
