#include "videotile.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor kTileGround(0x24, 0x27, 0x2e);
const QColor kAreaGround(0x12, 0x14, 0x18);
constexpr int kGap = 6;

// Avatar colours: muted, and far from pure primaries so a test frame's colour never
// appears in a camera-off tile by accident.
QColor avatarColour(const QString& name)
{
    static const QColor colours[] = {
        {0x4a, 0x6f, 0xa5}, {0x8a, 0x5a, 0x9e}, {0x3f, 0x86, 0x7a}, {0xa5, 0x6b, 0x3f}, {0x6b, 0x7a, 0x3f}};
    return colours[qHash(name) % (sizeof(colours) / sizeof(colours[0]))];
}

QSize cellFor(const QSize& area, int columns, int rows)
{
    const int w = (area.width() - kGap * (columns - 1)) / columns;
    const int h = (area.height() - kGap * (rows - 1)) / rows;
    const int cellW = qMax(1, qMin(w, h * 16 / 9));
    return QSize(cellW, qMax(1, cellW * 9 / 16));
}

} // namespace

VideoTile::VideoTile(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(96, 54);
}

void VideoTile::setParticipantId(const QString& id)
{
    m_id = id;
}

void VideoTile::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    update();
}

void VideoTile::setHost(bool host)
{
    if (m_host == host)
        return;
    m_host = host;
    update();
}

void VideoTile::setMicOn(bool on)
{
    if (m_micOn == on)
        return;
    m_micOn = on;
    update();
}

void VideoTile::setCameraOn(bool on)
{
    if (m_cameraOn == on)
        return;
    m_cameraOn = on;
    if (!on)
        m_frame = QImage();
    update();
}

void VideoTile::setScreen(bool screen)
{
    m_screen = screen;
    update();
}

void VideoTile::setPlaceholder(const QString& text)
{
    m_placeholder = text;
    update();
}

void VideoTile::setFrame(const QImage& frame)
{
    if (!m_cameraOn && !m_screen)
        return;
    m_frame = frame;
    update();
}

QString VideoTile::caption() const
{
    if (m_screen)
        return QStringLiteral("%1 的共享屏幕").arg(m_name);
    return m_host ? QStringLiteral("%1（主持人）").arg(m_name) : m_name;
}

void VideoTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), kTileGround);

    const bool showFrame = !m_frame.isNull() && (m_cameraOn || m_screen);
    if (showFrame) {
        const QSize scaled = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        p.fillRect(rect(), Qt::black);
        p.drawImage(target, m_frame);
    } else if (m_screen) {
        p.setPen(QColor(0xb0, 0xb4, 0xbc));
        p.drawText(rect(), Qt::AlignCenter,
                   m_placeholder.isEmpty() ? QStringLiteral("正在等待共享画面…") : m_placeholder);
    } else {
        const int d = qMin(width(), height()) * 2 / 5;
        const QRect circle((width() - d) / 2, (height() - d) / 2 - height() / 16, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(avatarColour(m_name));
        p.drawEllipse(circle);
        QFont f = font();
        f.setPixelSize(qMax(10, d * 2 / 5));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(circle, Qt::AlignCenter, m_name.left(1).toUpper());
    }

    // Name plate bottom left, readable on any picture.
    QFont f = font();
    f.setPixelSize(qBound(11, height() / 14, 15));
    p.setFont(f);
    const QFontMetrics fm(f);
    const QString text = fm.elidedText(caption(), Qt::ElideRight, width() - 16);
    const QRect plate(6, height() - fm.height() - 12, fm.horizontalAdvance(text) + 12, fm.height() + 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(plate, 4, 4);
    p.setPen(Qt::white);
    p.drawText(plate, Qt::AlignCenter, text);

    if (!m_screen && !m_micOn) {
        const QString badge = QStringLiteral("已静音");
        const QRect r(width() - fm.horizontalAdvance(badge) - 18, 6, fm.horizontalAdvance(badge) + 12,
                      fm.height() + 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd9, 0x36, 0x3e));
        p.drawRoundedRect(r, 4, 4);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, badge);
    }
}

VideoGrid::VideoGrid(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 180);
}

int VideoGrid::columnsFor(int count)
{
    if (count <= 1)
        return 1;
    return int(qCeil(qSqrt(double(count))));
}

void VideoGrid::setTiles(const QList<VideoTile*>& tiles, VideoTile* large)
{
    m_tiles = tiles;
    m_large = large;
    for (VideoTile* tile : tiles)
        tile->setParent(this);
    if (large)
        large->setParent(this);
    arrange();
}

void VideoGrid::resizeEvent(QResizeEvent*)
{
    arrange();
}

void VideoGrid::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kAreaGround);
}

void VideoGrid::arrange()
{
    const QRect area = rect().adjusted(kGap, kGap, -kGap, -kGap);
    if (m_tiles.isEmpty() && !m_large)
        return;
    if (m_large) {
        // The cameras become a strip of small 16:9 tiles; the screen takes the rest.
        const bool below = area.height() > area.width();
        const int n = m_tiles.size();
        QRect strip, main = area;
        if (n > 0 && below) {
            const int stripH = qMin(area.height() / 4, area.width() / qMax(1, n) * 9 / 16);
            strip = QRect(area.left(), area.bottom() - stripH + 1, area.width(), stripH);
            main.setBottom(strip.top() - kGap - 1);
        } else if (n > 0) {
            const int stripW = qMax(160, area.width() / 5);
            strip = QRect(area.right() - stripW + 1, area.top(), stripW, area.height());
            main.setRight(strip.left() - kGap - 1);
        }
        m_large->setGeometry(main);
        m_large->show();
        m_large->raise();
        const QSize cell = below ? cellFor(strip.size(), n, 1) : cellFor(strip.size(), 1, qMax(n, 4));
        for (int i = 0; i < n; ++i) {
            const QPoint at = below ? QPoint(strip.left() + i * (cell.width() + kGap), strip.top())
                                    : QPoint(strip.left(), strip.top() + i * (cell.height() + kGap));
            m_tiles[i]->setGeometry(QRect(at, cell));
            m_tiles[i]->show();
        }
        return;
    }
    const int n = m_tiles.size();
    const int columns = columnsFor(n);
    const int rows = (n + columns - 1) / columns;
    const QSize cell = cellFor(area.size(), columns, rows);
    const int gridH = rows * cell.height() + (rows - 1) * kGap;
    const int top = area.top() + (area.height() - gridH) / 2;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns;
        // A short last row is centred rather than left-aligned.
        const int inRow = row == rows - 1 ? n - row * columns : columns;
        const int rowW = inRow * cell.width() + (inRow - 1) * kGap;
        const int left = area.left() + (area.width() - rowW) / 2;
        const int col = i % columns;
        m_tiles[i]->setGeometry(
            QRect(QPoint(left + col * (cell.width() + kGap), top + row * (cell.height() + kGap)), cell));
        m_tiles[i]->show();
    }
}
