#pragma once

#include <QObject>
#include <QString>

class PhoneNumEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

// What the two phone-number screens share: the phone-number editor with the area codes,
// the code field, the "获取验证码" button with its 60-second countdown, and the rule that
// enables the confirm button. The screens keep their own requests and slots and call in
// here, so both behave the same to the user.
class PhoneVerifyForm : public QObject {
    Q_OBJECT

public:
    struct Widgets {
        QWidget* screen = nullptr;
        PhoneNumEdit* phoneEdit = nullptr;
        QLabel* phoneLabel = nullptr;
        QLabel* codeLabel = nullptr;
        QLineEdit* codeEdit = nullptr;
        QPushButton* codeButton = nullptr;
        QPushButton* confirmButton = nullptr;
        QLabel* tipLabel = nullptr;
        QLabel* agreementLabel = nullptr;
    };

    static constexpr int CountdownSeconds = 60;

    // Styles the widgets, hands the area-code table to the editor and wires the three text
    // fields to the confirm rule; the countdown timer (object name "verifyTimer", 1000 ms)
    // is a child of the screen. onTick is called on every tick of it.
    PhoneVerifyForm(const Widgets& widgets, QObject* parent);

    QTimer* countdownTimer() const { return m_timer; }
    int countdown() const { return m_countdown; }

    QString areaCode() const;
    QString phoneNumber() const;
    // What the service is sent: "+" and the area code.
    QString countryCode() const;
    QString verifyCode() const;

    // Enables the confirm button exactly when area code, number and code are all filled.
    void updateConfirmButton();
    // The checks before a code is requested; toasts what is missing and returns false.
    bool readyToRequestCode();
    // The code was requested: the button stays disabled while the countdown runs.
    void startCountdown();
    // One second of the countdown.
    void tick();
    // The answer to the code request.
    void codeRequestAnswered(const QString& result);

    void toast(const QString& text);

signals:
    void confirmRuleInputChanged();

private:
    Widgets w;
    QTimer* m_timer = nullptr;
    int m_countdown = 0;
};
