#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class Snackbar;
}

// The toast: a short text in a dark panel over its parent that closes itself after a
// while. Callers pass 2000 ms:
//
//     Snackbar::showToast("会议邀请已复制到剪贴板", this, 2000);
//
// The toast is a child of parent (centred over it; a null parent shows it on its own) and
// is deleted once its time is up, so it can never reappear. Tests find an open one with
// parent->findChild<Snackbar*>() and read text().
class Snackbar : public QDialog {
    Q_OBJECT

public:
    static void showToast(QString text, QWidget* parent, int msec);

    ~Snackbar() override;

    QString text() const;

protected:
    void timerEvent(QTimerEvent* e) override;

private:
    explicit Snackbar(QWidget* parent);

    std::unique_ptr<Ui::Snackbar> ui;
    int m_timerId = -1;
};
