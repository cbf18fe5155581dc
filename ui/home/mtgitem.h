#pragma once

#include <QWidget>
#include <memory>

class QMenu;

namespace Ui {
class mtgItem;
}

// One meeting row of the home screen's list. The row only reports what the user chose;
// the home screen acts on it.
class mtgItem : public QWidget {
    Q_OBJECT

public:
    explicit mtgItem(QWidget* parent = nullptr);
    ~mtgItem() override;

    void setMeetingInfo(QString startTime, QString endTime, QString mtgCode, QString mtgName, QString mtgId,
                        QString hostUserId, QString isAct);

signals:
    void joinMeetingSignal(QString meetingNo);
    void mtgInviteSignal(QString meetingNo);
    void mtgChangeSignal(QString meetingNo);
    void mtgActChangeSignal(QString meetingId);
    void mtgCloseSignal(QString meetingId);

public slots:
    void onMtgJoinBtnClicked();
    void onMtgChange();
    void onMtgInvite();
    void onMtgClose();
    void onMtgActChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::mtgItem> ui;
    QString m_mtgCode;
    QString m_mtgId;
    QString m_isAct;
    // Top-level widget without a parent, so the row deletes it itself.
    std::unique_ptr<QMenu> m_menu;
};
