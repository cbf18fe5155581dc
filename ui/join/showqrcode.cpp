/*
 * Turns a text into a grid of QR modules and shows it in a label, or a fixed message where there
 * is no grid. A null QImage is the sign of failure between the two steps: qrCodeImage catches the
 * encoder's exceptions, and showQrCode tests isNull().
 */
#include "showqrcode.h"

#include <qrcodegen/qrcodegen.hpp>

#include <QDebug>
#include <QLabel>
#include <QPixmap>

#include <exception>

namespace {
constexpr int kVersion = 5;
constexpr int kMask = 2;
} // namespace

QString qrCodeUnavailableText()
{
    return QStringLiteral("二维码生成失败");
}

QImage qrCodeImage(const QString& text)
{
    if (text.isEmpty())
        return QImage();
    const QByteArray utf8 = text.toUtf8();
    try {
        const std::vector<qrcodegen::QrSegment> segments =
            qrcodegen::QrSegment::makeSegments(utf8.constData());
        // Minimum and maximum version are equal, so each code has 17 + 4 * 5 = 37 modules a side,
        // and a longer text makes the encoder throw instead of growing the code.
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments(
            segments, qrcodegen::QrCode::Ecc::HIGH, kVersion, kVersion, kMask, false);
        const int size = code.getSize();
        QImage image(size, size, QImage::Format_RGB888);
        const QRgb black = qRgb(0, 0, 0);
        const QRgb white = qRgb(255, 255, 255);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x)
                image.setPixel(x, y, code.getModule(x, y) ? black : white);
        }
        return image;
    } catch (const std::exception& e) {
        // Too long for the fixed version (data_too_long), or a text the encoder refuses.
        qDebug() << "showQrCode: no code for a text of" << utf8.size() << "bytes:" << e.what();
        return QImage();
    }
}

void showQrCode(QLabel* label, const QString& text)
{
    if (!label)
        return;
    const QImage image = qrCodeImage(text);
    if (image.isNull()) {
        label->setPixmap(QPixmap());
        label->setText(qrCodeUnavailableText());
        return;
    }
    // Text first, picture second: a QLabel holds one or the other, and a later setText() would
    // remove the pixmap.
    label->setText(QString());
    // A 200 x 150 label gets a 150 x 150 picture.
    label->setPixmap(QPixmap::fromImage(
        image.scaled(label->width(), label->height(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}
