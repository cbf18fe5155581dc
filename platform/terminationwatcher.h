#pragma once

#include <QObject>

class QSocketNotifier;

// Turns a request to end the process (SIGTERM, SIGINT) into a Qt signal on the thread that
// created the watcher, so the program can leave its event loop and shut down in order
// instead of dying in the middle of whatever it was doing.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

    bool isActive() const;

signals:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
