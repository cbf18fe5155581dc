#include "borderdialog.h"

#include "placeholdertint.h"
#include "translucency.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr int kShadowWidth = 10;
}

BorderDialog::BorderDialog(QWidget* parent) : QDialog(parent)
{
    if (windowsCanBeTranslucent())
        setAttribute(Qt::WA_TranslucentBackground);
    PlaceholderTint::ensureInstalled();
}

void BorderDialog::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);
    const int w = width();
    const int h = height();

    QPainterPath panel;
    panel.setFillRule(Qt::WindingFill);
    panel.addRect(kShadowWidth, kShadowWidth, w - 2 * kShadowWidth, h - 2 * kShadowWidth);

    QPainter painter(this);
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        // An opaque window: the margin in the shadow's lightest grey, a thin edge round the
        // panel, and no rings, whose see-through steps would come out black.
        painter.fillRect(rect(), QColor(240, 240, 240));
        painter.fillPath(panel, QBrush(Qt::white));
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(kShadowWidth - 1, kShadowWidth - 1, w - 2 * kShadowWidth + 1,
                         h - 2 * kShadowWidth + 1);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(panel, QBrush(Qt::white));

    // Ten square outlines, fading from the panel edge outwards; the outermost is invisible.
    QColor color(150, 150, 150);
    for (int i = 0; i < kShadowWidth; ++i) {
        QPainterPath ring;
        ring.setFillRule(Qt::WindingFill);
        ring.addRect(kShadowWidth - i, kShadowWidth - i, w - 2 * kShadowWidth + 2 * i,
                     h - 2 * kShadowWidth + 2 * i);
        color.setAlpha(static_cast<int>(150 - std::sqrt(static_cast<double>(i)) * 50));
        painter.setPen(color);
        painter.drawPath(ring);
    }
}
