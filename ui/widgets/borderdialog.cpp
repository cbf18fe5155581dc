#include "borderdialog.h"

#include "placeholdertint.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr int kShadowWidth = 10;
}

BorderDialog::BorderDialog(QWidget* parent)
    : QDialog(parent)
{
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
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(panel, QBrush(Qt::white));

    // Ten square outlines, fading from the panel edge outwards; the outermost is invisible.
    QColor color(150, 150, 150);
    for (int i = 0; i < kShadowWidth; ++i) {
        QPainterPath ring;
        ring.setFillRule(Qt::WindingFill);
        ring.addRect(kShadowWidth - i, kShadowWidth - i, w - 2 * kShadowWidth + 2 * i, h - 2 * kShadowWidth + 2 * i);
        color.setAlpha(static_cast<int>(150 - std::sqrt(static_cast<double>(i)) * 50));
        painter.setPen(color);
        painter.drawPath(ring);
    }
}
