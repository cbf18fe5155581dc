#pragma once

#include "borderdialog.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <memory>

// Whether a link for these values belongs to another account than the signed-in one:
// another company code or user name when the link has both; else a phone and a country
// code that both differ from the user's (a different phone alone does not count).
bool isLinkForAnotherAccount(const QString& companycode, const QString& username, const QString& phone,
                             const QString& countryCode);

// The fields of a meeting link that decide where it goes (which account, which meeting),
// read from the parameters parseAppParameter() made of the link. The start screen and the
// main window, whichever gets the link, read them alike.
struct LinkTarget {
    QString companyCode;
    QString userName;
    QString meetingCode;
    QString phone;
    QString countryCode;
};
LinkTarget linkTargetOf(const QMap<QString, QString>& parameters);

namespace Ui {
class SplashSelect;
}
class JoinMeeting;
class TmSDKInfoHttp;
class WaitingSpinnerWidget;

// Reads and deletes the link-info file that another application of the platform leaves to
// ask for a single sign-on. True when it names a company code and user id and is at most
// 600 s old; those two then go into linkCompanyCode and linkUserName.
bool readLinkInfo();

// Path of that file.
QString linkInfoFilePath();

// The start screen's form as the start screen shows it (window settings, size, roles and
// texts), for the start screen and for the stand-in shown while start-up still runs.
void setUpStartScreenForm(QDialog* screen, Ui::SplashSelect* ui);

// The start screen: "加入会议" or "澄屿账号登录". After it is shown it fetches the
// meeting SDK's data and then goes on by itself to a single sign-on, an automatic account
// sign-in or a link join, whichever applies, or waits for the user. Deletes itself when
// closed.
class SplashSelect : public BorderDialog {
    Q_OBJECT
public:
    explicit SplashSelect(QWidget* parent = nullptr);
    ~SplashSelect() override;

    // Whether this start screen goes on to a remembered automatic account sign-in (it does
    // unless told otherwise before control is back in the event loop). One the user came
    // back to, or one that reports a forced sign-out, stays: another automatic sign-in
    // would send the user straight back, or sign the other device out in turn.
    void setAutoLoginEnabled(bool enabled);

signals:
    void closeSelfSignal();
    void uiLoadedFinishSignal();
    void linkJoinMeetingSignal();

public slots:
    void onMinBtnClicked();
    void onCloseBtnClicked();
    void onJoinMeetingBtnClicked();
    void onLoginBtnClicked();
    void forcedLogoutSlot();
    void autoLogin();
    void uiLoadedFinishSlot();
    void linkJoinMeetingSlot();
    void showDifferentAccountLoginMsgSlot();
    void joinMeetingClosedSlot();

private:
    // The account sign-in screen, at this screen's place; this screen stays hidden behind it.
    QWidget* openAccountLogin();
    // Hidden while screen is in front, and closed when it goes.
    void hideBehind(QWidget* screen);

    std::unique_ptr<Ui::SplashSelect> ui;
    WaitingSpinnerWidget* m_spinner = nullptr;
    std::unique_ptr<TmSDKInfoHttp> m_sdkInfoHttp;
    // The join dialog this screen opened, while it is open.
    QPointer<JoinMeeting> m_joinMeeting;
    // The sign-in screen a link opened, while it is open.
    QPointer<QWidget> m_linkSignIn;
    bool m_autoLoginEnabled = true;
};
