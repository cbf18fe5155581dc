// The frameless windows on an X server without a compositing manager (the test display is a
// plain Xvfb): what reaches the screen has no black where a shadow or a corner would be
// see-through, and a toast stays within the window it belongs to.

#include "borderdialog.h"
#include "compositing.h"
#include "snackbar.h"
#include "translucency.h"
#include "waitingspinnerwidget.h"
#include "zqresources.h"

#include <QFile>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QtTest>

namespace {

// Pixels of the screen under widget that are black or nearly so.
int darkPixels(const QWidget* widget)
{
    const QRect r(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 40)
                ++dark;
        }
    }
    return dark;
}

} // namespace

class TestPlainDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X11 display");
        if (Compositing::translucencySupported(QStringLiteral("xcb")))
            QSKIP("this display has a compositing manager");
        QVERIFY(!windowsCanBeTranslucent());
        // The program's own looks: the toast's dark label, the busy box's frame.
        initZqResources();
        QFile qss(QStringLiteral(":/qss/style/style.qss"));
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    }

    void dialogShadowIsNotBlack()
    {
        BorderDialog dlg;
        dlg.resize(300, 200);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!dlg.testAttribute(Qt::WA_TranslucentBackground));
        QTRY_COMPARE(darkPixels(&dlg), 0);
    }

    void busyBoxIsNotBlack()
    {
        BorderDialog dlg;
        dlg.resize(400, 300);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* spinner = new WaitingSpinnerWidget(&dlg, true, false);
        spinner->start();
        QTRY_VERIFY(spinner->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(spinner));
        // The busy box's own text and picture are dark; its corners must not be.
        const QRect r(spinner->mapToGlobal(QPoint(0, 0)), QSize(4, 4));
        QTRY_VERIFY(
            qGray(
                QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), 4, 4).toImage().pixel(1, 1)) >=
            40);
    }

    void toastFitsItsWindow()
    {
        BorderDialog dlg;
        dlg.resize(395, 300);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Snackbar::showToast(QStringLiteral("会议开始时间应大于当前时间，请重新选择开始时间后再预定会议"),
                            &dlg, 60000);
        Snackbar* toast = nullptr;
        QTRY_VERIFY((toast = dlg.findChild<Snackbar*>()) && toast->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(toast));
        QVERIFY2(dlg.geometry().contains(toast->geometry()), qPrintable(QStringLiteral("toast %1,%2 %3x%4")
                                                                            .arg(toast->x())
                                                                            .arg(toast->y())
                                                                            .arg(toast->width())
                                                                            .arg(toast->height())));
        const QRect r(toast->mapToGlobal(QPoint(0, 0)), QSize(3, 3));
        QTRY_VERIFY(
            qGray(
                QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), 3, 3).toImage().pixel(1, 1)) >=
            40);
        if (qEnvironmentVariableIsSet("ZQ_SHOT"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("ZQ_SHOT"));
        toast->close();
    }
};

QTEST_MAIN(TestPlainDesktop)
#include "tst_plaindesktop.moc"
