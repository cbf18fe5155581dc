#include "gifwriter.h"

#include <QByteArray>
#include <QFile>

#include <unordered_map>

namespace {

class BitWriter {
public:
    void write(int code, int bits)
    {
        m_acc |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes.append(char(m_acc & 0xFF));
        m_acc = 0;
        m_count = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_count = 0;
};

QByteArray lzwEncode(const QVector<uchar>& data, int minCodeSize)
{
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int codeSize = minCodeSize + 1;
    int maxCode = endCode;
    std::unordered_map<quint32, int> dict;
    BitWriter out;
    out.write(clearCode, codeSize);
    if (data.isEmpty()) {
        out.write(endCode, codeSize);
        return out.finish();
    }
    int prefix = data[0];
    for (int i = 1; i < data.size(); ++i) {
        const int c = data[i];
        const quint32 key = (quint32(prefix) << 8) | quint32(c);
        const auto it = dict.find(key);
        if (it != dict.end()) {
            prefix = it->second;
            continue;
        }
        out.write(prefix, codeSize);
        dict[key] = ++maxCode;
        if (maxCode >= (1 << codeSize) && codeSize < 12)
            ++codeSize;
        if (maxCode == 4095) {
            out.write(clearCode, codeSize);
            dict.clear();
            codeSize = minCodeSize + 1;
            maxCode = endCode;
        }
        prefix = c;
    }
    out.write(prefix, codeSize);
    out.write(endCode, codeSize);
    return out.finish();
}

void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

} // namespace

GifWriter::GifWriter(int width, int height) : m_width(width), m_height(height) {}

void GifWriter::setPalette(const QVector<QRgb>& palette, int transparentIndex)
{
    m_palette = palette.mid(0, 256);
    m_transparent = transparentIndex;
}

void GifWriter::addFrame(const QVector<uchar>& indices, int delayCs)
{
    m_frames.append({indices, delayCs});
}

bool GifWriter::save(const QString& path) const
{
    QByteArray b("GIF89a");
    put16(b, m_width);
    put16(b, m_height);
    b.append(char(0xF7)); // global table of 256 entries, 8 bits per primary
    b.append(char(0));
    b.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < m_palette.size() ? m_palette[i] : qRgb(0, 0, 0);
        b.append(char(qRed(c)));
        b.append(char(qGreen(c)));
        b.append(char(qBlue(c)));
    }
    // Loop for ever.
    b.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    put16(b, 0);
    b.append(char(0));

    for (const Frame& frame : m_frames) {
        b.append("\x21\xF9\x04", 3);
        // Dispose to background so transparent pixels do not keep the previous frame.
        b.append(char((2 << 2) | (m_transparent >= 0 ? 1 : 0)));
        put16(b, frame.delay);
        b.append(char(m_transparent >= 0 ? m_transparent : 0));
        b.append(char(0));

        b.append(char(0x2C));
        put16(b, 0);
        put16(b, 0);
        put16(b, m_width);
        put16(b, m_height);
        b.append(char(0));
        b.append(char(8));
        const QByteArray data = lzwEncode(frame.indices, 8);
        for (int pos = 0; pos < data.size(); pos += 255) {
            const int n = qMin(255, data.size() - pos);
            b.append(char(n));
            b.append(data.mid(pos, n));
        }
        b.append(char(0));
    }
    b.append(char(0x3B));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(b) == b.size();
}
