#include "basefunctions.h"
#include "basevalues.h"
#include "enginecontrol.h"
#include "pictures.h"
#include "splashselect.h"
#include "zqresources.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPainter>
#include <QtTest>

// On a display scaled to 200 % the pictures are drawn from their twice-as-large twins, not
// blown up from the designed ones.
class TestSharpPictures : public QObject {
    Q_OBJECT

    // Largest difference of any channel between two images of the same size.
    static int largestDifference(const QImage& a, const QImage& b)
    {
        int worst = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                worst = qMax(worst, qMax(qAbs(qRed(p) - qRed(q)),
                                         qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
            }
        }
        return worst;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        initZqResources();
        MeetingEngineControl::setHeadless(true);
        baseValues = new BaseValues;
        baseValues->versionNo = QStringLiteral("1.0.0");
        baseValues->serviceUrl = QStringLiteral("http://127.0.0.1:9/");
    }

    // Every drawn picture has its twin, exactly twice its size.
    void everyPictureHasItsTwin()
    {
        int pictures = 0;
        QDirIterator it(QStringLiteral(":/image/images"));
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String(".png")) || path.endsWith(QLatin1String("@2x.png")))
                continue;
            ++pictures;
            QString twinPath = path;
            twinPath.insert(path.size() - 4, QStringLiteral("@2x"));
            const QImage designed(path), twin(twinPath);
            QVERIFY2(!twin.isNull(), qPrintable(twinPath));
            QCOMPARE(twin.size(), designed.size() * 2);
        }
        QVERIFY(pictures > 30);
    }

    // The start screen's logo comes from the style sheet: on this display its label shows
    // the twin pixel for pixel, and not the designed picture enlarged.
    void styleSheetPictureIsSharp()
    {
        loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
        SplashSelect screen(nullptr);
        auto* logo = screen.findChild<QLabel*>(QStringLiteral("largeLogoQLabel"));
        QVERIFY(logo);
        const QImage shown = logo->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), logo->size() * 2);

        // How closely a picture, centred on the label's background, matches what it shows;
        // centring a logical half pixel may land a device pixel either way.
        const QColor background = shown.pixelColor(0, 0);
        auto bestMatch = [&](const QImage& picture) {
            int best = 256;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    QImage expected(shown.size(), QImage::Format_RGB32);
                    expected.fill(background);
                    QPainter p(&expected);
                    p.drawImage((expected.width() - picture.width()) / 2 + dx,
                                (expected.height() - picture.height()) / 2 + dy, picture);
                    p.end();
                    best = qMin(best, largestDifference(shown, expected));
                }
            }
            return best;
        };
        // Pixels as they are: a twin read from the resources says it is for a 2x display.
        QImage twin(QStringLiteral(":/image/images/largeLogo@2x.png"));
        twin.setDevicePixelRatio(1.0);
        const QImage enlarged = QImage(QStringLiteral(":/image/images/largeLogo.png"))
                                    .scaled(twin.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(bestMatch(twin) <= 2, "the logo is not the twin");
        QVERIFY(bestMatch(enlarged) > 40);
    }

    // Pictures a screen sets from code are taken the same way.
    void codePictureIsSharp()
    {
        const QPixmap empty = loadPicture(QStringLiteral(":/image/images/mtgEmpty.png"));
        QCOMPARE(empty.devicePixelRatio(), 2.0);
        QCOMPARE(empty.size(), QImage(QStringLiteral(":/image/images/mtgEmpty.png")).size() * 2);
        QCOMPARE(
            empty.toImage().convertToFormat(QImage::Format_ARGB32),
            QImage(QStringLiteral(":/image/images/mtgEmpty@2x.png")).convertToFormat(QImage::Format_ARGB32));
        // A picture without a twin is still shown.
        QVERIFY(!loadPicture(QStringLiteral(":/image/images/ZQMeeting.ico")).isNull());
        QVERIFY(loadPicture(QStringLiteral(":/image/images/none.png")).isNull());
    }
};

int main(int argc, char** argv)
{
    // The display of this test: 200 %.
    qputenv("QT_SCALE_FACTOR", "2");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    TestSharpPictures t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_sharppictures.moc"
