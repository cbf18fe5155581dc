#pragma once

#include <QObject>

// Keeps the placeholder text of line edits lighter than typed text. A style sheet that gives
// a line edit its text colour gives the placeholder the same colour, so an empty field with a
// hint would read as filled in. Installed once on the application; every widget polished
// from then on gets its placeholder colour from its own text colour.
class PlaceholderTint : public QObject {
    Q_OBJECT

public:
    static void ensureInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
