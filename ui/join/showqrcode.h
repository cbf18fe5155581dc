#pragma once

#include <QImage>
#include <QString>

class QLabel;

// Draws text as a QR code into label: version 5 (37 x 37 modules), error correction High,
// mask 2, no quiet zone, black on white, scaled without smoothing to the label's size.
// The phone that scans it is the only reader, so the fixed shape keeps every code the
// client shows the same size on screen.
//
// A text that does not fit into version 5 (more than 44 bytes in byte mode), or an empty
// one, gives no code: the label then shows the text "二维码生成失败" instead of a picture,
// so the user sees that there is nothing to scan.
void showQrCode(QLabel* label, const QString& text);

// The module grid as an image, one pixel per module (RGB888, 37 x 37). A null image when
// the text gives no code.
QImage qrCodeImage(const QString& text);

// What the label shows when there is no code.
QString qrCodeUnavailableText();
