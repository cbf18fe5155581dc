#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What became of one answerNextModal() call; poll it with QTRY_VERIFY(answer->answered).
struct ModalAnswer {
    bool answered = false; // the action ran on a modal widget
    bool timedOut = false; // no new modal widget appeared in time
    QString className;     // class of the widget that was answered
    QString message;       // text of its QLabel "messageQLabel", if it has one
};

// Runs action on the next application-modal widget that opens, for answering an exec()
// that the test is about to start:
//
//     auto answer = answerNextModal([](QWidget* w) { clickModalButton(w, "defaultQPushButton"); });
//     screen->doSomethingThatAsks();   // runs exec() inside
//     QVERIFY(answer->answered);
//
// A modal widget that is already open when this is called is not "next": it waits for a
// different one (nested dialogs). Polls from the event loop, so it works inside exec().
std::shared_ptr<ModalAnswer> answerNextModal(std::function<void(QWidget*)> action, int timeoutMs = 10000);

// Accepts / rejects the next modal dialog (QDialog::accept() / reject()).
std::shared_ptr<ModalAnswer> acceptNextModal(int timeoutMs = 10000);
std::shared_ptr<ModalAnswer> rejectNextModal(int timeoutMs = 10000);

// Clicks the visible push button with this object name (a style role such as
// "defaultQPushButton") inside w; returns whether there was one.
bool clickModalButton(QWidget* w, const QString& objectName);
