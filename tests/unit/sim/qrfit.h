#pragma once

#include <qrcodegen/qrcodegen.hpp>

#include <QString>

// True when text fits the QR code the client draws: version 5, level High, mask 2.
inline bool fitsClientQrCode(const QString& text)
{
    try {
        const QByteArray utf8 = text.toUtf8();
        const std::vector<qrcodegen::QrSegment> segments =
            qrcodegen::QrSegment::makeSegments(utf8.constData());
        const qrcodegen::QrCode code =
            qrcodegen::QrCode::encodeSegments(segments, qrcodegen::QrCode::Ecc::HIGH, 5, 5, 2, false);
        return code.getSize() == 37;
    } catch (const std::exception&) {
        return false;
    }
}
