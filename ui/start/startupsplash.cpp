/*
 * Builds the start-up window on the start screen's own form and lends it a busy indicator the
 * first time it is shown. It ends in one of two ways: the close button records the user's choice
 * and signals it, while handOver() closes the window without doing either, so start-up can tell
 * them apart.
 */
#include "startupsplash.h"

#include "splashselect.h"
#include "ui_splashselect.h"
#include "waitingspinnerwidget.h"

#include <QApplication>
#include <QPushButton>

StartupSplash::StartupSplash(QWidget* parent) : BorderDialog(parent), ui(std::make_unique<Ui::SplashSelect>())
{
    setUpStartScreenForm(this, ui.get());
    setObjectName(QStringLiteral("StartupSplash"));
    // The update dialog may open above it; nothing here has to keep other windows out.
    setWindowModality(Qt::NonModal);
    ui->pBtnJoinMeeting->setEnabled(false);
    ui->pBtnLogin->setEnabled(false);

    connect(ui->pBtnMin, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->pBtnClose, &QPushButton::clicked, this, [this] {
        // Set before the signal goes out, so a slot that asks closedByUser() already gets true.
        m_closedByUser = true;
        close();
        emit closedByUserSignal();
    });
}

void StartupSplash::setVisible(bool visible)
{
    BorderDialog::setVisible(visible);
    // Hiding needs no indicator, and showing the window again must not create a second one.
    if (!visible || m_spinner)
        return;
    // Only the two buttons wait; the title buttons stay usable.
    m_spinner = new WaitingSpinnerWidget(this, true, false);
    m_spinner->setTips(QStringLiteral("正在连接服务器..."));
    m_spinner->start();
}

StartupSplash::~StartupSplash() = default;

void StartupSplash::handOver()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && qobject_cast<SplashSelect*>(w) && w->isVisible()) {
            w->move(pos());
            break;
        }
    }
    if (m_spinner)
        m_spinner->stop();
    close();
}
