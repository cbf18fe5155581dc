#include "passwordprompt.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

PasswordPrompt::PasswordPrompt(const QString& meetingCode, QWidget* parent) : QDialog(parent)
{
    setObjectName("dlgMeetingPassword");
    setWindowTitle(QStringLiteral("输入会议密码"));
    setModal(false);
    setWindowModality(Qt::NonModal);
    setMinimumWidth(340);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    const QString hintText = meetingCode.isEmpty() ? QStringLiteral("该会议需要密码")
                                                   : QStringLiteral("会议 %1 需要密码").arg(meetingCode);
    auto* hint = new QLabel(hintText);
    hint->setObjectName("lblPasswordHint");
    m_password = new QLineEdit;
    m_password->setObjectName("lEditMeetingPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("请输入会议密码"));
    m_error = new QLabel;
    m_error->setObjectName("lblPasswordError");
    m_error->setStyleSheet("color: #d9363e;");
    m_error->hide();
    auto* buttons = new QHBoxLayout;
    m_join = new QPushButton(QStringLiteral("加入"));
    m_join->setObjectName("pBtnJoinWithPassword");
    m_join->setDefault(true);
    m_join->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName("pBtnCancelPassword");
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_join);
    layout->addWidget(hint);
    layout->addWidget(m_password);
    layout->addWidget(m_error);
    layout->addLayout(buttons);

    connect(m_password, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_join->setEnabled(!text.isEmpty());
        m_error->hide();
    });
    connect(m_join, &QPushButton::clicked, this, &PasswordPrompt::submit);
    connect(cancel, &QPushButton::clicked, this, &PasswordPrompt::cancel);
}

void PasswordPrompt::showWrongPassword(const QString& text)
{
    m_answered = false;
    m_password->clear();
    m_error->setText(text.isEmpty() ? QStringLiteral("会议密码错误，请重新输入") : text);
    m_error->show();
    m_password->setFocus();
    show();
    raise();
    activateWindow();
}

void PasswordPrompt::submit()
{
    const QString password = m_password->text();
    if (password.isEmpty() || m_answered)
        return;
    // Hidden, not closed: the engine either lets the user in and deletes the prompt, or
    // shows it again through showWrongPassword().
    m_answered = true;
    hide();
    emit accepted(password);
}

void PasswordPrompt::cancel()
{
    if (!m_answered) {
        m_answered = true;
        emit cancelled();
    }
    close();
}

void PasswordPrompt::closeEvent(QCloseEvent* event)
{
    // Only the window system's close is the user's; the engine closes the prompt itself
    // when the join succeeded or ended otherwise.
    if (event->spontaneous() && !m_answered) {
        m_answered = true;
        emit cancelled();
    }
    event->accept();
}

void PasswordPrompt::showEvent(QShowEvent* event)
{
    m_answered = false;
    QDialog::showEvent(event);
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject() on Escape, which only hides; closing reports the cancel.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}
