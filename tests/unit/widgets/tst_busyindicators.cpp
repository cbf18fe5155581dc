/*
 * Checks two ways of showing that the program is busy: a floating window that plays a GIF, and a
 * ring of painted bars. The spinner tests start and stop the window and look at its place, its
 * movie and whether the parent is disabled meanwhile. The indicator tests render the widget into a
 * transparent image and read single pixels, so length, width, colour and fading are checked as
 * painted. The style sheet has to be loaded before any of this, which initTestCase() does.
 */
#include "basefunctions.h"
#include "progressindicator.h"
#include "waitingspinnerwidget.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QTest>

namespace {

QMovie* movieOf(WaitingSpinnerWidget* spinner)
{
    // The spinner also holds a label for the tips text, so labels without a movie are passed over.
    // The result is null when no label has one, and the movie stays owned by the spinner's side.
    for (QLabel* label : spinner->findChildren<QLabel*>()) {
        if (label->movie())
            return label->movie();
    }
    return nullptr;
}

// What the indicator itself paints, on a transparent image (grab() would add the window
// background).
QImage paintedBars(ProgressIndicator& indicator)
{
    QImage img(indicator.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting from full transparency makes the alpha of a
    // pixel equal to the coverage and opacity of the bar on it.
    img.fill(Qt::transparent);
    indicator.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

} // namespace

class TestBusyIndicators : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Screens are tested in the program's look: fonts and paddings change the geometry.
        loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
        QVERIFY(!qApp->styleSheet().isEmpty());
    }

    void spinnerSetUp()
    {
        QWidget screen;
        WaitingSpinnerWidget spinner(&screen, true, true);
        QCOMPARE(spinner.size(), QSize(150, 80));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(spinner.minimumSize(), spinner.maximumSize());
        const Qt::WindowFlags flags = spinner.windowFlags();
        // Window types share bits, so the type is masked out and compared whole; testing for
        // Qt::Tool with a plain & would also succeed for other types.
        QVERIFY((flags & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(spinner.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(spinner.isHidden());

        QMovie* movie = movieOf(&spinner);
        QVERIFY(movie);
        QCOMPARE(movie->fileName(), QStringLiteral(":/image/images/loading.gif"));
        QVERIFY2(movie->isValid(), "loading.gif is missing from the resources");
        QCOMPARE(movie->scaledSize(), QSize(60, 20));
        // QMovie speed is a percentage: 200 plays at twice the normal rate.
        QCOMPARE(movie->speed(), 200);
        QCOMPARE(movie->cacheMode(), QMovie::CacheAll);

        auto* tips = spinner.findChild<QLabel*>(QStringLiteral("tips"));
        QVERIFY(tips);
        QVERIFY(tips->text().isEmpty());
        spinner.setTips(QStringLiteral("正在登录云会议..."));
        QCOMPARE(tips->text(), QStringLiteral("正在登录云会议..."));
    }

    void spinnerStartStop_data()
    {
        QTest::addColumn<bool>("centre");
        QTest::addColumn<bool>("disable");
        QTest::newRow("centred, disabling") << true << true;
        QTest::newRow("centred only") << true << false;
        QTest::newRow("disabling only") << false << true;
    }

    void spinnerStartStop()
    {
        QFETCH(bool, centre);
        QFETCH(bool, disable);

        // Without a frame, the window's position and that of its contents are the same point, so
        // the expected spinner position can be worked out from the geometry alone.
        QWidget screen(nullptr, Qt::FramelessWindowHint);
        screen.setGeometry(200, 150, 400, 300);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* spinner = new WaitingSpinnerWidget(&screen, centre, disable);
        // A position far from the centre, to tell a spinner that was centred from one left where
        // it was.
        spinner->move(7, 9);
        QMovie* movie = movieOf(spinner);

        spinner->start();
        spinner->start();
        QVERIFY(spinner->isVisible());
        QVERIFY(spinner->isSpinning());
        QCOMPARE(movie->state(), QMovie::Running);
        QCOMPARE(screen.isEnabled(), !disable);
        // Centred, the expected point is x = 200 + 250 / 2 = 325 and y = 150 + 220 / 2 = 260.
        QCOMPARE(spinner->pos(), centre ? QPoint(200 + (400 - 150) / 2, 150 + (300 - 80) / 2) : QPoint(7, 9));

        // One stop ends any number of starts.
        spinner->stop();
        QVERIFY(!spinner->isVisible());
        QVERIFY(screen.isEnabled());
        QCOMPARE(movie->state(), QMovie::NotRunning);
    }

    void spinnerWithoutParent()
    {
        QWidget other;
        other.show();
        // Centring and disabling are both asked for, but with no parent there is nothing to apply
        // them to: the spinner stays where it was put and other windows stay enabled.
        WaitingSpinnerWidget spinner(nullptr, true, true);
        spinner.move(30, 40);
        spinner.start();
        QVERIFY(spinner.isVisible());
        QCOMPARE(spinner.pos(), QPoint(30, 40));
        QVERIFY(other.isEnabled());
        spinner.stop();
        QVERIFY(!spinner.isVisible());
    }

    // Bar 0 points straight up from the centre while the angle is 0: measure its length down
    // the centre column and its width across its middle.
    void indicatorBars_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("width");
        // Length is the outer radius less the inner one, here 14 - 5 = 9. Width is cut to whole
        // pixels: 9 x 0.35 = 3.15 gives 3, and in the 40 x 40 row 12 x 0.23 = 2.76 gives 2.
        QTest::newRow("30 x 30") << 30 << 9 << 3;  // R 14, r 5, L 9, W 9 x 0.35
        QTest::newRow("20 x 20") << 20 << 6 << 2;  // R 9, r 3
        QTest::newRow("40 x 40") << 40 << 12 << 2; // above 32: W = L x 0.23
        QTest::newRow("64 x 64") << 64 << 20 << 4; // R 31, r 11
    }

    void indicatorBars()
    {
        QFETCH(int, side);
        QFETCH(int, length);
        QFETCH(int, width);

        ProgressIndicator indicator;
        indicator.resize(side, side);
        indicator.setAnimationDelay(10000); // keeps the angle at 0 while measuring
        indicator.startAnimation();
        const QImage img = paintedBars(indicator);
        indicator.stopAnimation();

        // Half coverage or more counts as bar: the rounded ends leave the first and last
        // pixel of a column partly covered.
        const int c = (side - 1) / 2;
        int barLength = 0;
        // Stops short of the centre so that the bar pointing straight down is not counted too.
        for (int y = 0; y < c; ++y) {
            if (img.pixelColor(c, y).alpha() > 127)
                ++barLength;
        }
        QCOMPARE(barLength, length);
        QVERIFY(img.pixelColor(c, 0).alpha() > 127); // starts at the outer radius
        // Row numbers start at 0, so row "length" is the first one past the bar's inner end.
        QCOMPARE(img.pixelColor(c, length).alpha(), 0);

        const int middle = length / 2;
        int barWidth = 0;
        // Looks a full bar width to both sides of the centre, so a bar that is too wide is
        // noticed. For width 3 and centre 14 that is columns 11 to 17.
        for (int x = c - width; x <= c + width; ++x) {
            if (img.pixelColor(x, middle).alpha() > 127)
                ++barWidth;
        }
        QCOMPARE(barWidth, width);
        QCOMPARE(img.pixelColor(c, middle), QColor(Qt::black));
    }

    void indicatorTurnsAndFades()
    {
        ProgressIndicator indicator;
        // At this size (14, 4) is the centre column and the middle of bar 0, as in
        // indicatorBars().
        indicator.resize(30, 30);
        indicator.setColor(Qt::blue);
        indicator.setAnimationDelay(300);
        indicator.startAnimation();
        QVERIFY(indicator.isAnimated());
        // Read before the first 300 ms step, while the bar is still fully opaque. The wait that
        // follows repaints on each try until the alpha is 255 x 11 / 12 = 233.75, rounded to 234.
        QCOMPARE(paintedBars(indicator).pixelColor(14, 4), QColor(Qt::blue));
        // One step on, the bar straight up is the second one, at 11/12 opacity.
        QTRY_COMPARE(paintedBars(indicator).pixelColor(14, 4).alpha(), qRound(255 * 11 / 12.0));
        indicator.stopAnimation();
        QVERIFY(!indicator.isAnimated());
    }

    void indicatorWhenStopped_data()
    {
        QTest::addColumn<bool>("displayed");
        QTest::newRow("hidden when stopped") << false;
        QTest::newRow("displayed when stopped") << true;
    }

    void indicatorWhenStopped()
    {
        QFETCH(bool, displayed);
        ProgressIndicator indicator;
        QCOMPARE(indicator.sizeHint(), QSize(20, 20));
        // Height follows width, which keeps the indicator square.
        QCOMPARE(indicator.heightForWidth(33), 33);
        QCOMPARE(indicator.focusPolicy(), Qt::NoFocus);
        QCOMPARE(indicator.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(indicator.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        indicator.resize(30, 30);
        indicator.setDisplayedWhenStopped(displayed);
        QCOMPARE(indicator.isDisplayedWhenStopped(), displayed);
        // Changing the delay while stopped must not start the animation.
        indicator.setAnimationDelay(20);
        QVERIFY(!indicator.isAnimated());
        QCOMPARE(paintedBars(indicator).pixelColor(14, 4).alpha(), displayed ? 255 : 0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    TestBusyIndicators test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_busyindicators.moc"
