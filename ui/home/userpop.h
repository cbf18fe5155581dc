#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;

namespace Ui {
class userPop;
}

// The account card under the home screen's settings button: a round avatar with a few
// characters of the user's meeting nickname, the nickname with its edit button, the phone
// number and the sign-out button. A pop-up: a click anywhere else closes it. Made anew for
// each click and deleted when it closes.
class userPop : public QWidget {
    Q_OBJECT

public:
    explicit userPop(QWidget* parent = nullptr);
    ~userPop() override;

    // The characters the avatar shows for a nickname: short numbers whole and long ones by
    // their first three digits, a Chinese name by its last two characters (the given name),
    // anything else by its first character.
    static QString avatarText(QString name);

    // Shows text in label, elided on the right with the whole text as tooltip when it is
    // wider than the label may grow.
    void setElidedText(QLabel* label, QString text);

signals:
    void appLogoutSignal();

public slots:
    void onLogOutBtnClicked();
    void onModifyBtnClicked();
    void wmForcedLogoutCompleteSlot();
    void nickChangedSlot();

private:
    void fillTexts();

    std::unique_ptr<Ui::userPop> ui;
};
