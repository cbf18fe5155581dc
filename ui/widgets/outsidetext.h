#pragma once

#include <QString>

class QLabel;
class QWidget;

// Text that comes from outside the client — the platform's messages, meeting subjects,
// names others typed, saved history — is shown as text and never as markup: a label in
// Qt's automatic format would load `<img src='/dev/zero'>` or draw a forged link. It is
// also cut to a length a window can show, so a 40 MB message costs no more than a short one.
namespace OutsideText {

// Enough for any real subject, name or message; the rest is never shown anyway.
inline constexpr int kMaxShownChars = 300;

// text cut to maxChars (never inside a surrogate pair), with an ellipsis when cut.
QString cut(const QString& text, int maxChars = kMaxShownChars);

// Every label inside root shows its text as plain text, now and for every later setText.
void makePlain(QWidget* root);

// label shows text as plain text, cut to maxChars.
void show(QLabel* label, const QString& text, int maxChars = kMaxShownChars);

// A tool tip for text: tool tips follow Qt's automatic format whatever the widget, so
// text that looks like markup is handed over escaped inside a rich-text span.
QString toolTip(const QString& text, int maxChars = kMaxShownChars);

} // namespace OutsideText
