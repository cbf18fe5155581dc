#pragma once

#include <QRgb>
#include <QString>
#include <QVector>

// Writes an animated, looping GIF from palette-index frames (Qt reads GIF but cannot
// write it).
class GifWriter {
public:
    GifWriter(int width, int height);

    // Up to 256 colours; transparentIndex < 0 for none.
    void setPalette(const QVector<QRgb>& palette, int transparentIndex);
    // width*height palette indices; delay in hundredths of a second.
    void addFrame(const QVector<uchar>& indices, int delayCs);
    bool save(const QString& path) const;

private:
    struct Frame {
        QVector<uchar> indices;
        int delay;
    };
    int m_width;
    int m_height;
    QVector<QRgb> m_palette;
    int m_transparent = -1;
    QVector<Frame> m_frames;
};
