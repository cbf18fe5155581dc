#pragma once

#include <QObject>
#include <QString>

class QCoreApplication;
class QWidget;

// Screen readers and keyboard users for every screen at once. Installed on the application,
// it watches widgets being shown and
// - gives each control that would otherwise have no accessible name the text it shows
//   for itself: the tool tip of an icon-only button, the buddy label, placeholder or tool
//   tip of an input field. Buttons and labels with text are named by Qt from that text,
//   which stays right when the text changes. A name a screen sets itself is never touched.
// - puts the controls of a window in reading order (rows top to bottom, each row left to
//   right) for the Tab key when the window is first shown. A screen that wants its own
//   order sets the property kKeepTabOrderProperty on its window to true; a screen that
//   adds controls after showing calls orderTabs(window) again.
class AccessibleNames : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kKeepTabOrderProperty = "zqKeepTabOrder";

    // Installs the watcher once on app; later calls do nothing.
    static void install(QCoreApplication* app);

    // The name the control w shows to the user: its accessible name when it has one, else
    // the text, buddy label, placeholder or tool tip that fits its kind; empty when it
    // shows nothing that could name it.
    static QString displayedName(const QWidget* w);

    // Names w if it needs a name from us (see above); refreshes a name we gave it earlier.
    static void nameWidget(QWidget* w);

    // Reading-order tab chain for the focusable controls of window (controls inside
    // compound controls such as spin boxes, and those of other windows, are left out; a
    // control that takes the focus as one stop and hands it to a field of its own, such as
    // the phone editor, keeps the order it gave its fields).
    static void orderTabs(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AccessibleNames(QObject* parent);
};
