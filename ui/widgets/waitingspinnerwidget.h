#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QMovie;

// Busy overlay of a screen: a small frameless window over the centre of the screen with an
// animated picture and an optional line of text; while shown it disables the screen, so
// nothing can be clicked twice while a request runs. Each screen makes one:
//
//     m_spinner = new WaitingSpinnerWidget(this, true, true);
//     m_spinner->setTips("正在登录云会议...");
//     m_spinner->start();     // before sending
//     ...
//     m_spinner->stop();      // in the result slot
//
// start() and stop() do not count: one stop() ends any number of start() calls.
class WaitingSpinnerWidget : public QWidget {
    Q_OBJECT

public:
    explicit WaitingSpinnerWidget(QWidget* parent = nullptr, bool centerOnParent = true,
                                  bool disableParent = true);

    void setTips(const QString& text);
    QString tips() const;
    bool isSpinning() const;

public slots:
    void start();
    void stop();

private:
    bool m_centerOnParent;
    bool m_disableParent;
    QFrame* m_frame;
    QLabel* m_pictureLabel;
    QMovie* m_movie;
    QLabel* m_tipsLabel;
    // The parent window's focus when start() disabled it.
    QPointer<QWidget> m_focusBefore;
};
