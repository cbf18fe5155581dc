/*
 * Builds a form of three device lists that starts in a searching state, with the lists and the OK
 * button disabled. setDevices() ends that state: it fills each list from the one device list,
 * filtered by kind, and allows confirming. The ids to preselect come from the constructor at first
 * and from the current picks on later calls. Confirming emits chosen() and closes, while
 * cancelling just closes.
 */
#include "devicesettingsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSearching = QStringLiteral("正在查找设备…");

QComboBox* deviceBox(const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setMinimumWidth(260);
    // The placeholder carries an empty id, so a box read before it is filled names no device.
    box->addItem(kSearching, QString());
    box->setEnabled(false);
    return box;
}

void fill(QComboBox* box, const QList<EngineDevice>& devices, int kind, const QString& selected)
{
    box->clear();
    for (const EngineDevice& d : devices) {
        // A device without a name is listed by its id, so it can still be picked. The id travels
        // as item data and is what currentData() returns.
        if (d.kind == kind)
            box->addItem(d.name.isEmpty() ? d.id : d.name, d.id);
    }
    // A box never stays empty: this single entry has an empty id, which chosen() passes on as
    // "none".
    if (box->count() == 0)
        box->addItem(QStringLiteral("无"), QString());
    // With devices a and b and a remembered c, findData() gives -1 and the first entry, a, is
    // chosen.
    const int at = box->findData(selected);
    box->setCurrentIndex(at >= 0 ? at : 0);
    box->setEnabled(true);
}

} // namespace

DeviceSettingsDialog::DeviceSettingsDialog(const QString& cameraId, const QString& micId,
                                           const QString& speakerId, QWidget* parent)
    : QDialog(parent), m_cameraId(cameraId), m_micId(micId), m_speakerId(speakerId)
{
    setObjectName("dlgDeviceSettings");
    setWindowTitle(QStringLiteral("设置"));
    setModal(false);
    setWindowModality(Qt::NonModal);

    m_camera = deviceBox("cbCamera");
    m_microphone = deviceBox("cbMicrophone");
    m_speaker = deviceBox("cbSpeaker");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("摄像头"), m_camera);
    form->addRow(QStringLiteral("麦克风"), m_microphone);
    form->addRow(QStringLiteral("扬声器"), m_speaker);
    m_searchingLabel = new QLabel(kSearching);
    m_searchingLabel->setObjectName("lblDevicesSearching");

    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName("pBtnDevicesOk");
    // Confirming before the list is there would replace the remembered devices with none.
    m_ok->setEnabled(false);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName("pBtnDevicesCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_searching)
            return;
        // Sent before close(), so the picks are read while the dialog surely exists, even where
        // closing deletes it.
        emit chosen(m_camera->currentData().toString(), m_microphone->currentData().toString(),
                    m_speaker->currentData().toString());
        close();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    // Installing the layout on the dialog gives the widgets created above without a parent their
    // owner.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_searchingLabel);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void DeviceSettingsDialog::setDevices(const QList<EngineDevice>& devices)
{
    // A later list keeps what the user has picked meanwhile.
    if (!m_searching) {
        // This must come before fill(), which clears the boxes. It is skipped on the first call,
        // when the boxes hold just the placeholder and reading them would lose the remembered ids.
        m_cameraId = m_camera->currentData().toString();
        m_micId = m_microphone->currentData().toString();
        m_speakerId = m_speaker->currentData().toString();
    }
    fill(m_camera, devices, EngineDevice::Camera, m_cameraId);
    fill(m_microphone, devices, EngineDevice::Microphone, m_micId);
    fill(m_speaker, devices, EngineDevice::Speaker, m_speakerId);
    m_searching = false;
    m_searchingLabel->hide();
    m_ok->setEnabled(true);
}
