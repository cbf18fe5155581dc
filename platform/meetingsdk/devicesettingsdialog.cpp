#include "devicesettingsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* deviceBox(const char* name, const QList<EngineDevice>& devices, int kind,
                     const QString& selected) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setMinimumWidth(260);
    for (const EngineDevice& d : devices) {
        if (d.kind == kind)
            box->addItem(d.name.isEmpty() ? d.id : d.name, d.id);
    }
    if (box->count() == 0)
        box->addItem(QStringLiteral("无"), QString());
    const int at = box->findData(selected);
    box->setCurrentIndex(at >= 0 ? at : 0);
    return box;
}

} // namespace

DeviceSettingsDialog::DeviceSettingsDialog(const QList<EngineDevice>& devices, const QString& cameraId,
                                           const QString& micId, const QString& speakerId, QWidget* parent)
    : QDialog(parent) {
    setObjectName("dlgDeviceSettings");
    setWindowTitle(QStringLiteral("设置"));
    setModal(false);
    setWindowModality(Qt::NonModal);

    m_camera = deviceBox("cbCamera", devices, EngineDevice::Camera, cameraId);
    m_microphone = deviceBox("cbMicrophone", devices, EngineDevice::Microphone, micId);
    m_speaker = deviceBox("cbSpeaker", devices, EngineDevice::Speaker, speakerId);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("摄像头"), m_camera);
    form->addRow(QStringLiteral("麦克风"), m_microphone);
    form->addRow(QStringLiteral("扬声器"), m_speaker);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("pBtnDevicesOk");
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName("pBtnDevicesCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        emit chosen(m_camera->currentData().toString(), m_microphone->currentData().toString(),
                    m_speaker->currentData().toString());
        close();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}
