#pragma once

#include "borderdialog.h"

#include <memory>

namespace Ui {
class SplashSelect;
}
class WaitingSpinnerWidget;

// What the user sees while start-up still talks to the platform (service token, version
// check): the start screen's face with its two buttons not yet usable and a busy
// indicator, titled like the start screen so that a second launch finds and raises it.
// Closing it asks start-up to end (closedByUserSignal); handOver() gives its place to the
// real start screen.
class StartupSplash : public BorderDialog {
    Q_OBJECT
public:
    explicit StartupSplash(QWidget* parent = nullptr);
    ~StartupSplash() override;

    // Whether the user closed it (start-up is then to end without opening anything).
    bool closedByUser() const { return m_closedByUser; }

    // Moves the visible start screen, if there is one, to this window's place and closes this
    // window.
    void handOver();

    // The busy indicator is a window of its own: made and shown once this one is mapped, so
    // that the start-up window reaches the screen first.
    void setVisible(bool visible) override;

signals:
    void closedByUserSignal();

private:
    std::unique_ptr<Ui::SplashSelect> ui;
    WaitingSpinnerWidget* m_spinner = nullptr;
    bool m_closedByUser = false;
};
