/*
 * Answers a modal dialog from a timer while the test is blocked in the exec() that opened it.
 * answerNextModal() polls for a new modal widget, fills in the shared ModalAnswer and runs the
 * action; the accept and reject variants only supply the action.
 */
#include "modalanswer.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

std::shared_ptr<ModalAnswer> answerNextModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    auto answer = std::make_shared<ModalAnswer>();
    // Remembers the dialog that is already open so the poll can pass over it; the QPointer turns
    // null if that dialog is deleted meanwhile.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    // The lambda holds its own copies of the shared pointers, so polling goes on even if the
    // caller drops the returned answer.
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            // The timer stops before the action runs, because the action may open another dialog
            // whose event loop would fire it again and answer twice.
            timer->stop();
            timer->deleteLater();
            answer->className = QString::fromLatin1(modal->metaObject()->className());
            if (auto* label = modal->findChild<QLabel*>(QStringLiteral("messageQLabel")))
                answer->message = label->text();
            answer->answered = true;
            action(modal);
            return;
        }
        // Checked after the search, so a dialog found on a late tick is still answered.
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            answer->timedOut = true;
            qWarning("answerNextModal: no modal widget appeared within %d ms", timeoutMs);
        }
    });
    timer->start();
    return answer;
}

std::shared_ptr<ModalAnswer> acceptNextModal(int timeoutMs)
{
    return answerNextModal(
        [](QWidget* w) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->accept();
        },
        timeoutMs);
}

std::shared_ptr<ModalAnswer> rejectNextModal(int timeoutMs)
{
    return answerNextModal(
        [](QWidget* w) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
        },
        timeoutMs);
}

bool clickModalButton(QWidget* w, const QString& objectName)
{
    if (!w)
        return false;
    // Several buttons may share a style name, so the first one that is visible and enabled gets
    // the click.
    const auto buttons = w->findChildren<QPushButton*>(objectName);
    for (QPushButton* button : buttons) {
        if (button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}
