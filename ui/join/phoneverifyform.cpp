/*
 * Runs the input side of phone verification on widgets that a screen supplies. Changes in the text
 * fields go out as confirmRuleInputChanged, and the screen answers by calling
 * updateConfirmButton(). The countdown is split the same way: the screen connects the timer's
 * timeout to a slot that calls tick(), and m_countdown carries the seconds from one tick to the
 * next.
 */
#include "phoneverifyform.h"

#include "areacodes.h"
#include "phonenumedit.h"
#include "signinform.h"
#include "snackbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// Only the pointers are copied, so the widgets must exist for as long as the form is called.
PhoneVerifyForm::PhoneVerifyForm(const Widgets& widgets, QObject* parent) : QObject(parent), w(widgets)
{
    SignInForm::setRole(w.phoneEdit, "PhoneNumEdit");
    SignInForm::setRole(w.phoneLabel, "normalQLabel");
    w.phoneLabel->setText(QStringLiteral("手机号码"));
    SignInForm::setRole(w.codeLabel, "normalQLabel");
    w.codeLabel->setText(QStringLiteral("验证码"));
    SignInForm::setRole(w.codeEdit, "underlineQLineEdit");
    w.codeEdit->clear();
    w.codeEdit->setPlaceholderText(QStringLiteral("请输入验证码"));
    SignInForm::setRole(w.codeButton, "normalQPushButton");
    w.codeButton->setText(QStringLiteral("获取验证码"));
    SignInForm::setRole(w.confirmButton, "defaultQPushButton");
    w.confirmButton->setText(QStringLiteral("确定"));
    SignInForm::setRole(w.tipLabel, "tipQLabel");
    w.tipLabel->setText(QStringLiteral("登录即表示您已阅读并同意"));
    SignInForm::setRole(w.agreementLabel, "tipQLabel");
    // Rich text turns the links into ones that raise QLabel::linkActivated, which
    // PhoneNumberVerify listens to.
    w.agreementLabel->setTextFormat(Qt::RichText);
    w.agreementLabel->setText(SignInForm::agreementLinksText());

    w.phoneEdit->setAreaList(loadAreaCodes());
    w.phoneEdit->setAreaCodeEnabled(true);
    // The area-code list opens downwards over the code field.
    w.phoneEdit->raise();

    // The editor's inner fields, by the names it gives them.
    for (const char* name : {"noBorderQLineEdit", "underlinePaddingQLineEdit"}) {
        // A field that is not found under its name is skipped silently, and typing in it would
        // then not refresh the confirm button.
        if (auto* edit = w.phoneEdit->findChild<QLineEdit*>(QString::fromLatin1(name)))
            connect(edit, &QLineEdit::textChanged, this, &PhoneVerifyForm::confirmRuleInputChanged);
    }
    connect(w.codeEdit, &QLineEdit::textChanged, this, &PhoneVerifyForm::confirmRuleInputChanged);

    m_timer = new QTimer(w.screen);
    m_timer->setObjectName(QStringLiteral("verifyTimer"));
    m_timer->setInterval(1000);
}

QString PhoneVerifyForm::areaCode() const
{
    return w.phoneEdit->areaCode();
}

QString PhoneVerifyForm::phoneNumber() const
{
    return w.phoneEdit->phoneNumber();
}

QString PhoneVerifyForm::countryCode() const
{
    // Area code "86" gives "+86", but an empty one gives a bare "+", so emptiness has to be tested
    // on areaCode().
    return QLatin1Char('+') + areaCode();
}

QString PhoneVerifyForm::verifyCode() const
{
    return w.codeEdit->text();
}

void PhoneVerifyForm::updateConfirmButton()
{
    w.confirmButton->setEnabled(!areaCode().isEmpty() && !phoneNumber().isEmpty() && !verifyCode().isEmpty());
}

bool PhoneVerifyForm::readyToRequestCode()
{
    // Only the first missing item is reported, area code before number.
    if (areaCode().isEmpty()) {
        toast(QStringLiteral("区号不能为空"));
        return false;
    }
    if (phoneNumber().isEmpty()) {
        toast(QStringLiteral("手机号不能为空"));
        return false;
    }
    return true;
}

void PhoneVerifyForm::startCountdown()
{
    m_countdown = CountdownSeconds;
    m_timer->start();
    w.codeButton->setEnabled(false);
}

void PhoneVerifyForm::tick()
{
    // After startCountdown() sets 60, tick 1 shows 60 and leaves 59, tick 60 shows 1 and leaves 0,
    // and tick 61 restores the button, about 61 seconds after the start.
    if (m_countdown <= 0) {
        m_countdown = 0;
        m_timer->stop();
        w.codeButton->setText(QStringLiteral("获取验证码"));
        w.codeButton->setEnabled(true);
        return;
    }
    w.codeButton->setText(QStringLiteral("%1秒后重发").arg(m_countdown));
    --m_countdown;
}

void PhoneVerifyForm::codeRequestAnswered(const QString& result)
{
    // Success leaves the countdown running; a failure ends it, so the user can ask again within
    // about a second.
    if (result.isEmpty()) {
        toast(QStringLiteral("手机验证码已发送"));
        w.codeEdit->setFocus();
        return;
    }
    // The button comes back at the next tick.
    m_countdown = 0;
    toast(result);
}

void PhoneVerifyForm::toast(const QString& text)
{
    Snackbar::showToast(text, w.screen, 2000);
}
