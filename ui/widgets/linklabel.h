#pragma once

#include <QLabel>

// A line of text with links (the agreement line under the sign-in forms) that the keyboard
// reaches like the mouse: Tab and Shift+Tab go from link to link and on to the next control,
// Enter opens the link that has the focus, and a click does not take the focus from the field
// being typed in.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};
