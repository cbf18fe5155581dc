#pragma once

#include <QDialog>

// Base of every screen and dialog: a translucent window that paints a white panel inset by
// 10 px with a soft grey shadow in the margin, so a window without a system frame still
// stands out from the desktop. Window flags, modality and size are the subclass's choice;
// a screen that the user may move installs a WindowDragger on itself.
class BorderDialog : public QDialog {
    Q_OBJECT

public:
    explicit BorderDialog(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};
