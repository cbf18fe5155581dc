// Renders the desktop icons of the hicolor theme from the scalable mark. The outputs are
// committed; run this again (target zq_makeicons) after changing the drawing:
//   QT_QPA_PLATFORM=offscreen <build>/bin/zq_makeicons <source>/packaging/icons
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Qt takes its own options, such as -platform, out of argc and argv here, so the count below
    // sees only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zq_makeicons <packaging/icons folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QSvgRenderer mark(dir.filePath(QStringLiteral("zqmeeting.svg")));
    if (!mark.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(dir.filePath(QStringLiteral("zqmeeting.svg"))));
        return 1;
    }
    int failures = 0;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // QPainter blends fastest on premultiplied pixels; the copy made for saving goes back to
        // straight alpha, which PNG stores.
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, so without this the area around the mark would
        // hold garbage.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        mark.render(&p, QRectF(0, 0, size, size));
        // Painting must be finished before the image is converted and saved.
        p.end();
        // Both %1 take the same number: 48 gives "hicolor/48x48/apps".
        const QString sub = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        const QString path = dir.filePath(sub + QStringLiteral("/zqmeeting.png"));
        // A failed size is counted and the loop goes on, so one run reports every unwritable file
        // and then exits with 1.
        if (!dir.mkpath(sub) || !img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
