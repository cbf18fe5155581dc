#pragma once

#include "processtree.h"
#include "toplevelwidgets.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// What a modal dialog looked like when the test answered it.
struct SeenModal {
    bool seen = false;
    QString message;     // the "messageQLabel" text
    QStringList buttons; // texts of the visible buttons, left to right
    QPoint pos;
    QSize size;
    QWidget* parent = nullptr;
};

// Answers the next modal dialog that is opened (after this call) with answer(dialog).
inline std::shared_ptr<SeenModal> answerModal(std::function<void(QDialog*)> answer, int timeoutMs = 8000)
{
    auto seen = std::make_shared<SeenModal>();
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=]() {
        *elapsed += 20;
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dlg && dlg != before && dlg->isVisible()) {
            timer->stop();
            timer->deleteLater();
            seen->seen = true;
            if (auto* msg = dlg->findChild<QLabel*>(QStringLiteral("messageQLabel")))
                seen->message = msg->text();
            QList<QPushButton*> buttons = dlg->findChildren<QPushButton*>();
            std::sort(buttons.begin(), buttons.end(),
                      [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
            for (QPushButton* b : buttons)
                if (b->isVisible())
                    seen->buttons << b->text();
            seen->pos = dlg->pos();
            seen->size = dlg->size();
            seen->parent = dlg->parentWidget();
            answer(dlg);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
    return seen;
}

inline std::shared_ptr<SeenModal> acceptModal()
{
    return answerModal([](QDialog* d) { d->accept(); });
}
inline std::shared_ptr<SeenModal> rejectModal()
{
    return answerModal([](QDialog* d) { d->reject(); });
}

// A process layer that only records: ending "this process" must never end the test.
class RecordingProcessTree : public ProcessTree {
public:
    QMap<qint64, QList<qint64>> children;
    QList<qint64> terminated;
    QList<int> exitCodes;
    qint64 self = 4242;

    QList<qint64> childrenOf(qint64 pid, bool* ok) override
    {
        *ok = true;
        return children.value(pid);
    }
    bool terminate(qint64 pid, int exitCode) override
    {
        terminated << pid;
        exitCodes << exitCode;
        return true;
    }
    qint64 currentProcessId() override { return self; }
};

// Closes and deletes every top-level window, so each test starts without screens.
inline void closeAllWindows()
{
    closeAndDeleteTopLevelWidgets();
}
