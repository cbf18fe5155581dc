#pragma once

class QWidget;

// Makes Escape do nothing in window. A dialog's Escape rejects and so closes it, and for a
// screen that is the last window (or one whose close button ends the program before the
// SDK has started) that ends the program without a word; leaving is for its buttons.
// Widgets that use Escape themselves (an open list, a pop-up) still get it first.
void keepOpenOnEscape(QWidget* window);
