/*
 * Checks the application's style sheet and the pictures compiled into the program's resources. The
 * text is read straight from the resource path and compared with what loadStyleSheet() puts on the
 * application. Searches over the same text then confirm that the pictures it names can be decoded
 * and that each listed selector has a rule. Reading goes through sheet(), which gives an empty
 * string on failure, so the tests that use it also demand a minimum size, count or match and can't
 * pass on nothing.
 */
#include "basefunctions.h"
#include "zqresources.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {
// Global because qInstallMessageHandler() takes a plain function pointer, which can carry no state
// of its own. Clear it before each use.
QStringList g_warnings;
void collect(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    // Debug output while loading is allowed. Everything else, info messages included, goes on the
    // list and fails the test that collects.
    if (type != QtDebugMsg)
        g_warnings << msg;
}
} // namespace

// Each slot reads the sheet or registers the resources for itself, so one can be run alone. The
// style sheet set on qApp does outlive a slot, which is why the later searches use sheet() and not
// qApp->styleSheet().
class TestStyleSheet : public QObject {
    Q_OBJECT

private:
    static QString sheet()
    {
        // The resources have to be registered before the ":/" path is opened, or the open fails
        // and the caller gets an empty string.
        initZqResources();
        QFile file(QStringLiteral(":/qss/style/style.qss"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void sheetLoadsAndParses()
    {
        const QString text = sheet();
        // An unreadable sheet arrives here as an empty string. Without this check it could match
        // an equally empty application sheet further down.
        QVERIFY(text.size() > 1000);
        g_warnings.clear();
        // Installed before the load, so that messages from both the load and the polishing below
        // are caught.
        qInstallMessageHandler(collect);
        loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("加入"), &window);
        // The object names pick the "#" rules of the sheet: this button is matched by
        // QPushButton#defaultQPushButton, the label below by QLabel#titleQLabel.
        button->setObjectName(QStringLiteral("defaultQPushButton"));
        auto* label = new QLabel(QStringLiteral("标题"), &window);
        label->setObjectName(QStringLiteral("titleQLabel"));
        // Qt works out a widget's style rules when it polishes the widget, normally just before
        // the first showing. Forcing it here brings out parse warnings and sets the label's font
        // without opening a window.
        window.ensurePolished();
        button->ensurePolished();
        label->ensurePolished();
        // nullptr brings back Qt's default handler. It comes before the checks because a failed
        // one returns from the function at once and would leave the collector installed.
        qInstallMessageHandler(nullptr);
        QCOMPARE(qApp->styleSheet(), text);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
        // The role's size reaches the widget.
        QCOMPARE(label->font().pixelSize(), 18);
    }

    // A sheet that can't be read clears the one in force; the old look does not linger.
    void unreadableSheetGivesEmpty()
    {
        // Something must be set first, otherwise an empty result would not show whether the load
        // cleared the sheet or did nothing.
        qApp->setStyleSheet(QStringLiteral("QWidget { color: red; }"));
        loadStyleSheet(QStringLiteral(":/qss/style/missing.qss"));
        QCOMPARE(qApp->styleSheet(), QString());
    }

    void everyPictureNamedExists()
    {
        const QString text = sheet();
        // Captures what stands between "url(" and the next ")": "url(:/image/images/dot.png)"
        // gives ":/image/images/dot.png". Quotes are not stripped, so a quoted path fails the ":/"
        // check below.
        const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
        int count = 0;
        for (auto it = url.globalMatch(text); it.hasNext();) {
            const QString path = it.next().captured(1).trimmed();
            QVERIFY2(path.startsWith(QLatin1String(":/")), qPrintable(path));
            // A QImage is null both when the path is missing and when the data can't be decoded,
            // so either one fails with the path as message.
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
            ++count;
        }
        // With no matches the loop would check nothing and pass. A picture named twice counts
        // twice.
        QVERIFY(count > 20);
    }

    // The names are written out here instead of being taken from the sheet, so a picture that the
    // sheet never mentions is covered too. A picture added to or dropped from the resources needs
    // the same change in this list.
    void everyListedPictureIsInTheResources()
    {
        const QStringList names = {"ZQMeeting.ico",
                                   "account.png",
                                   "calendar.png",
                                   "calendar_hover.png",
                                   "checkboxChecked.png",
                                   "checkboxUnchecked.png",
                                   "clock.png",
                                   "close.png",
                                   "dot.png",
                                   "down.png",
                                   "downHover.png",
                                   "edit.png",
                                   "halfPc.png",
                                   "halfQrcode.png",
                                   "largeLogo.png",
                                   "largeQrcode.png",
                                   "loading.gif",
                                   "middleLogo.png",
                                   "minimize.png",
                                   "mtgActTip.png",
                                   "mtgCast.png",
                                   "mtgCastHover.png",
                                   "mtgCreate.png",
                                   "mtgCreateHover.png",
                                   "mtgEmpty.png",
                                   "mtgJoin.png",
                                   "mtgJoinHover.png",
                                   "mtgQuick.png",
                                   "mtgQuickHover.png",
                                   "mtgSet.png",
                                   "phone.png",
                                   "qrcode.png",
                                   "radioButtonChecked.png",
                                   "radioButtonUnchecked.png",
                                   "return.png",
                                   "signComplete.png",
                                   "smallLogo.png",
                                   "step_down.png",
                                   "step_down_hover.png",
                                   "step_up.png",
                                   "step_up_hover.png",
                                   "white_down.png"};
        // This test doesn't go through sheet(), so it registers the resources itself.
        initZqResources();
        for (const QString& name : names) {
            const QString path = QStringLiteral(":/image/images/") + name;
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        }
        // QImage reads just the first frame, so the loop above would accept a still picture. The
        // reader has to report an animation of at least two frames.
        QImageReader gif(QStringLiteral(":/image/images/loading.gif"));
        QVERIFY(gif.supportsAnimation());
        QVERIFY(gif.imageCount() > 1);
    }

    void everyRoleHasARule()
    {
        const QString text = sheet();
        // Names are matched case-sensitively, as in PaddingBlueQLabel. ZQDateTimeComboBox appears
        // under three widget types because a selector with a type in front applies to that type
        // alone.
        const QStringList roles = {"QWidget#backgroundWidget",
                                   "QWidget#roundborderWidget",
                                   "QLabel#logoQLabel",
                                   "QLabel#smallLogoQLabel",
                                   "QLabel#largeLogoQLabel",
                                   "QLabel#completeIconQLabel",
                                   "QLabel#snackbarQLabel",
                                   "QLabel#hugeQLabel",
                                   "QLabel#titleQLabel",
                                   "QLabel#nameQLabel",
                                   "QLabel#smallQLabel",
                                   "QLabel#hintQLabel",
                                   "QLabel#normalBlueQLabel",
                                   "QLabel#PaddingBlueQLabel",
                                   "QLabel#valQLabel",
                                   "QLabel#normalQLabel",
                                   "QLabel#leftSpaceBlueQLabel",
                                   "QLabel#leftSpaceQLabel",
                                   "QLabel#leftSpaceSmallQLabel",
                                   "QLabel#tipQLabel",
                                   "QLabel#whiteMaskQLabel",
                                   "QLabel#blackMaskQLabel",
                                   "QLabel#borderQLabel",
                                   "QLabel#messageQLabel",
                                   "QLabel#size16QLabel",
                                   "QLabel#whiteQLabel",
                                   "QLabel#dotQLabel",
                                   "QLabel#redQLabel",
                                   "QLabel#tips",
                                   "QLineEdit#noBorderQLineEdit",
                                   "QLineEdit#normalQLineEdit",
                                   "QLineEdit#underlineQLineEdit",
                                   "QLineEdit#underlinePaddingQLineEdit",
                                   "QPushButton#defaultQPushButton",
                                   "QPushButton#defaultSmallQPushButton",
                                   "QPushButton#normalQPushButton",
                                   "QPushButton#redQPushButton",
                                   "QPushButton#noBorderSmallQPushButton",
                                   "QMenu#noBorderQPushButtonQMenu",
                                   "QPushButton#maskPushButton",
                                   "QPushButton#iconPushButton",
                                   "QPushButton#titlePushButton",
                                   "QPushButton#btnMtgJoin",
                                   "QPushButton#btnMtgQuick",
                                   "QPushButton#btnMtgCreate",
                                   "QPushButton#btnMtgCast",
                                   "QPushButton#tabPushButton",
                                   "QFrame#titleSplitLine",
                                   "QFrame#hSplitLine",
                                   "QFrame#dottedLine",
                                   "QFrame#dashedLine",
                                   "QFrame#blackMaskQFrame",
                                   "QFrame#whiteMaskQFrame",
                                   "QComboBox#meetingNoQComboBox",
                                   "QListWidget#phoneAreaCodeQListWidget",
                                   "QListWidget#timeQListWidget",
                                   "QScrollBar#phoneAreaCodeQScrollBar",
                                   "QScrollBar#shareInfoQScrollBar",
                                   "QScrollBar#thinBar",
                                   "QTextEdit#updateQTextEdit",
                                   "QTextEdit#shareInfoQTextEdit",
                                   "QDateTimeEdit#customQDateTimeEdit",
                                   "QTimeEdit#customQTimeEdit",
                                   "QWidget#ZQDateTimeComboBox",
                                   "QTimeEdit#ZQDateTimeComboBox",
                                   "QPushButton#ZQDateTimeComboBox"};
        for (const QString& role : roles) {
            // escape() makes the selector literal, and the class after it demands that the name
            // ends there: "QLabel#tips {" and "QLabel#tips:hover" match, "QLabel#tipsLarge {" does
            // not. This is a text search, so it shows that the selector is present, not what its
            // rule sets.
            const QRegularExpression rule(QRegularExpression::escape(role) + QStringLiteral("[\\s,:{]"));
            QVERIFY2(rule.match(text).hasMatch(), qPrintable(role));
        }
        // These are plain substrings with exactly one space before the brace; "QLineEdit{" would
        // not be found.
        for (const char* type : {"QLineEdit {", "QCheckBox {", "QRadioButton {", "QProgressBar {"})
            QVERIFY2(text.contains(QLatin1String(type)), type);
    }
};

// Widgets and qApp's style sheet need a full QApplication, which this macro creates.
QTEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
