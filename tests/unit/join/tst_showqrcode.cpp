// The QR drawing of the approval and WeChat screens: the exact picture a 171 x 171 label
// gets, that a reader decodes it back to the text, and texts that give no code.

#include "showqrcode.h"

#include <qrcodegen/qrcodegen.hpp>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the text must look like as version 5, level High, mask 2.
qrcodegen::QrCode referenceCode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return qrcodegen::QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(utf8.constData()),
                                             qrcodegen::QrCode::Ecc::HIGH, 5, 5, 2, false);
}

QImage labelImage(const QLabel& label)
{
    const QPixmap pixmap = label.pixmap(Qt::ReturnByValue);
    return pixmap.isNull() ? QImage() : pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestShowQrCode : public QObject {
    Q_OBJECT

private slots:
    void picture_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("registration page") << QStringLiteral("http://127.0.0.1:18765/a/k3v9q2");
        QTest::newRow("digits") << QStringLiteral("8001001008001001008001001008001001008001");
        QTest::newRow("chinese") << QStringLiteral("澄屿云会议活动报名");
        QTest::newRow("44 bytes, the most that fits") << QString(44, QLatin1Char('x'));
    }

    void picture()
    {
        QFETCH(QString, text);
        QLabel label;
        label.resize(171, 171);
        showQrCode(&label, text);
        const QImage image = labelImage(label);
        QCOMPARE(image.size(), QSize(171, 171));
        QVERIFY(label.text().isEmpty());

        const qrcodegen::QrCode code = referenceCode(text);
        QCOMPARE(code.getSize(), 37);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                QVERIFY2(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255),
                         qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(p, 0, 16)));
            }
        }
        // Every module's centre shows that module; the finder patterns reach the very edge,
        // so there is no margin.
        for (int my = 0; my < 37; ++my) {
            for (int mx = 0; mx < 37; ++mx) {
                const int px = int((mx + 0.5) * 171 / 37);
                const int py = int((my + 0.5) * 171 / 37);
                const bool dark = image.pixel(px, py) == qRgb(0, 0, 0);
                QVERIFY2(dark == code.getModule(mx, my),
                         qPrintable(QStringLiteral("module %1,%2").arg(mx).arg(my)));
            }
        }
        for (const QPoint corner : {QPoint(0, 0), QPoint(170, 0), QPoint(0, 170)})
            QCOMPARE(image.pixel(corner), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(170, 170), code.getModule(36, 36) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));

        // The timing pattern (row 6, modules 8..28, alternating) shows the hard edges of
        // nearest-neighbour scaling: every module is 4 or 5 pixels wide.
        const int row = int(6.5 * 171 / 37);
        int x = 0;
        while (x < 171 && int(x * 37 / 171.0) < 8)
            ++x;
        // Start at the first edge inside the pattern.
        const QRgb first = image.pixel(x, row);
        while (image.pixel(x, row) == first)
            ++x;
        for (int run = 0; run < 18; ++run) {
            const QRgb colour = image.pixel(x, row);
            int width = 0;
            while (x < 171 && image.pixel(x, row) == colour) {
                ++x;
                ++width;
            }
            QVERIFY2(width == 4 || width == 5,
                     qPrintable(QStringLiteral("run %1 is %2 px").arg(run).arg(width)));
        }
    }

    // A reader gets the text back (zbar needs the quiet zone the label leaves out).
    void decodesToText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("commitment page") << QStringLiteral("http://127.0.0.1:18765/c/abc123");
        QTest::newRow("wechat page") << QStringLiteral("http://127.0.0.1:18765/wx/q?uuid=1f2e3d4c");
        QTest::newRow("chinese") << QStringLiteral("活动报名");
    }

    void decodesToText()
    {
        QFETCH(QString, text);
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        QLabel label;
        label.resize(171, 171);
        showQrCode(&label, text);
        const QImage code = labelImage(label);
        QVERIFY(!code.isNull());
        QImage framed(171 + 2 * 20, 171 + 2 * 20, QImage::Format_RGB32);
        framed.fill(Qt::white);
        for (int y = 0; y < 171; ++y) {
            for (int x = 0; x < 171; ++x)
                framed.setPixel(x + 20, y + 20, code.pixel(x, y));
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("code.png"));
        QVERIFY(framed.save(file));
        QProcess reader;
        reader.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), file});
        QVERIFY(reader.waitForFinished(20000));
        QCOMPARE(reader.exitCode(), 0);
        QByteArray out = reader.readAllStandardOutput();
        if (out.endsWith('\n'))
            out.chop(1);
        QCOMPARE(QString::fromUtf8(out), text);
    }

    void labelKeepsSquareShape()
    {
        QLabel label;
        label.resize(171, 100);
        showQrCode(&label, QStringLiteral("http://127.0.0.1/a/1"));
        QCOMPARE(labelImage(label).size(), QSize(100, 100));
    }

    // Too long for version 5, or nothing to encode: no crash, no stale picture, and a text
    // that says there is no code.
    void noCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("45 bytes") << QString(45, QLatin1Char('x'));
        QTest::newRow("long chinese") << QString(20, QChar(0x6F84));
        QTest::newRow("huge") << QString(100000, QLatin1Char('7'));
        QTest::newRow("empty") << QString();
    }

    void noCode()
    {
        QFETCH(QString, text);
        QLabel label;
        label.resize(171, 171);
        showQrCode(&label, QStringLiteral("http://127.0.0.1/a/1"));
        QVERIFY(!labelImage(label).isNull());
        showQrCode(&label, text);
        QVERIFY(labelImage(label).isNull());
        QCOMPARE(label.text(), QStringLiteral("二维码生成失败"));
        QVERIFY(qrCodeImage(text).isNull());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    TestShowQrCode test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_showqrcode.moc"
