#pragma once

#include <QDialog>
#include <QList>

#include "meetingparticipant.h"

class QComboBox;

// Chooses the camera, microphone and speaker for the meeting. Not modal, like every engine
// window, so that it works while the client has a modal dialog open.
class DeviceSettingsDialog : public QDialog {
    Q_OBJECT

public:
    DeviceSettingsDialog(const QList<EngineDevice>& devices, const QString& cameraId, const QString& micId,
                         const QString& speakerId, QWidget* parent = nullptr);

signals:
    // An empty id means "none" (no such device on this machine).
    void chosen(const QString& cameraId, const QString& micId, const QString& speakerId);

private:
    QComboBox* m_camera;
    QComboBox* m_microphone;
    QComboBox* m_speaker;
};
