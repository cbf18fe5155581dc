#pragma once

#include <QWidget>

// The engine's wireless screen-cast view: a code to type on the meeting-room device.
class ScreenCastView : public QWidget {
    Q_OBJECT

public:
    explicit ScreenCastView(const QString& appName);
};
