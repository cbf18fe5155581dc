#pragma once

#include <QObject>
#include <QStringList>

class WeMeetManager;

// Records every signal of the bridge as "Name(payload)" in emission order.
class BridgeSignalRecorder : public QObject {
    Q_OBJECT

public:
    explicit BridgeSignalRecorder(WeMeetManager* manager);
    QStringList events;
};
