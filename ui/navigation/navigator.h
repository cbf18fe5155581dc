#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Builds the screens of the run: the start screen, the sign-in screens, the phone-number
// screen and the home screen. A screen asks here for the one that comes next instead of
// constructing it, so that the screens do not know each other and the order of the run
// lives in one place. Each call returns the new screen, not yet shown: the caller places it
// (a sign-in screen hands over its own place, the start screen lays it over itself).
//
// The main window owns the navigator of the run and ends the program when a start screen
// asks for it; screens driven without a main window (tests) get one made on first use.
class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(QObject* parent = nullptr);
    ~Navigator() override;

    static Navigator* instance();

    // The start screen. autoLogin false: the user asked to go back, so it must not sign
    // the remembered account in again.
    QWidget* startScreen(bool autoLogin = true);
    // The sign-in screens; type is the edition button that starts checked ("1".."3").
    QWidget* accountLogin(const QString& type);
    QWidget* phoneLogin(const QString& type);
    // origin names the screen the user came from, where its 返回 leads.
    QWidget* qrCodeLogin(const QString& origin);
    // The phone-number screen that completes a sign-in without a phone number.
    QWidget* phoneNumberPatch(int signInKind);
    QWidget* homeScreen();

    // A sign-in by link on an account sign-in screen from accountLogin(): signs in when the
    // platform issued the link's one-time credential, else fills in the account.
    void signInByLink(QWidget* accountLoginScreen, const QString& companyCode, const QString& userName,
                      const QString& ticket);

signals:
    // A start screen was closed by the user: the program ends.
    void endRequested();
};
