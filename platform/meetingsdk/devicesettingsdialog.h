#pragma once

#include <QDialog>
#include <QList>

#include "meetingparticipant.h"

class QComboBox;
class QLabel;
class QPushButton;

// Chooses the camera, microphone and speaker for the meeting. Not modal, like every engine
// window, so that it works while the client has a modal dialog open. It opens before the
// devices are known (looking for them may take seconds) and says that it is looking until
// setDevices() brings the list.
class DeviceSettingsDialog : public QDialog {
    Q_OBJECT

public:
    DeviceSettingsDialog(const QString& cameraId, const QString& micId, const QString& speakerId,
                         QWidget* parent = nullptr);

    // Fills the lists, choosing the remembered devices where they are still there.
    void setDevices(const QList<EngineDevice>& devices);
    bool searching() const { return m_searching; }

signals:
    // An empty id means "none" (no such device on this machine).
    void chosen(const QString& cameraId, const QString& micId, const QString& speakerId);

private:
    QString m_cameraId, m_micId, m_speakerId;
    QComboBox* m_camera;
    QComboBox* m_microphone;
    QComboBox* m_speaker;
    QLabel* m_searchingLabel;
    QPushButton* m_ok;
    bool m_searching = true;
};
