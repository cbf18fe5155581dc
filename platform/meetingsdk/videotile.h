#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

// One picture in the meeting: a participant's camera or a shared screen. Frames are painted
// straight from the QImage in paintEvent, so thirty frames a second cost one repaint each
// and no pixmap conversion.
class VideoTile : public QWidget {
    Q_OBJECT

public:
    explicit VideoTile(QWidget* parent = nullptr);

    void setParticipantId(const QString& id);
    QString participantId() const { return m_id; }
    void setName(const QString& name);
    QString name() const { return m_name; }
    void setHost(bool host);
    void setMicOn(bool on);
    bool micOn() const { return m_micOn; }
    // A tile whose camera is off shows the name on dark ground; its last frame is dropped so
    // that turning the camera on again never flashes an old picture.
    void setCameraOn(bool on);
    bool cameraOn() const { return m_cameraOn; }
    // Screen tiles have no microphone of their own and say what they show when no frame came.
    void setScreen(bool screen);
    bool isScreen() const { return m_screen; }
    // What an empty screen tile says instead of the picture.
    void setPlaceholder(const QString& text);
    void setFrame(const QImage& frame);
    bool hasFrame() const { return !m_frame.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption() const;

    QString m_id;
    QString m_name;
    bool m_host = false;
    bool m_micOn = true;
    bool m_cameraOn = true;
    bool m_screen = false;
    QString m_placeholder;
    QImage m_frame;
};

// Arranges tiles: an even grid of 16:9 cells, or while someone shares a screen, that screen
// large and the cameras in a strip beside it (below it when the area is taller than wide).
class VideoGrid : public QWidget {
    Q_OBJECT

public:
    explicit VideoGrid(QWidget* parent = nullptr);

    // The tiles in their order; `large`, when set, is the shared screen.
    void setTiles(const QList<VideoTile*>& tiles, VideoTile* large);
    static int columnsFor(int count);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void arrange();

    QList<VideoTile*> m_tiles;
    VideoTile* m_large = nullptr;
};
