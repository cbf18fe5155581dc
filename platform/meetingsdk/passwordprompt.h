#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password of a meeting that needs one. Never modal and never run with exec():
// the client may have a modal dialog of its own open at the same time, and both the client
// and the engine must keep running.
class PasswordPrompt : public QDialog {
    Q_OBJECT

public:
    explicit PasswordPrompt(const QString& meetingCode, QWidget* parent = nullptr);

    // The last password was refused: say so and ask again.
    void showWrongPassword(const QString& text = QString());

signals:
    void accepted(const QString& password);
    // The user gave up (「取消」, Escape or the window's close button). close() from the
    // program, once the join is settled, reports nothing.
    void cancelled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void submit();
    void cancel();

    QLineEdit* m_password;
    QLabel* m_error;
    QPushButton* m_join;
    bool m_answered = false;
};
