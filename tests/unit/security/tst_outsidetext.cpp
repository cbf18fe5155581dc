// Text from others shown as text: the toast, the notice, a meeting row, a join-history row
// and the account card each get markup, a forged warning and an oversized text. Nothing
// may be loaded (an inotify watch on the file an <img> names sees no open), the label
// shows the characters themselves, and no more of them than a window can hold.
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

#include "apptestmain.h"
#include "basevalues.h"
#include "joinmeeting.h"
#include "jointestkit.h"
#include "mtgitem.h"
#include "outsidetext.h"
#include "snackbar.h"
#include "twobtndlg.h"
#include "userpop.h"

using namespace JoinTestKit;

namespace {

// Watches one file for being opened or read.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool valid() const { return m_fd >= 0; }
    bool touched() const
    {
        char buf[4096];
        return ::read(m_fd, buf, sizeof buf) > 0;
    }

private:
    int m_fd = -1;
};

// The label that shows the text on each surface, after it has been laid out and painted.
enum class Surface { Toast, Notice, MeetingRow, HistoryRow, AccountCard };

} // namespace

Q_DECLARE_METATYPE(Surface)

class TestOutsideText : public QObject {
    Q_OBJECT

    HttpTestServer server;
    QTemporaryDir dir;
    QString bait; // the file the markup points at
    // A row owns its menu, a top-level widget: the row goes first, as in the list.
    QPointer<QWidget> row;

    QLabel* showOn(Surface surface, const QString& text)
    {
        switch (surface) {
        case Surface::Toast: {
            auto* host = new QWidget;
            host->resize(400, 300);
            host->show();
            Snackbar::showToast(text, host, 2000);
            auto* toast = host->findChild<Snackbar*>();
            return toast ? toast->findChild<QLabel*>(QStringLiteral("snackbarQLabel")) : nullptr;
        }
        case Surface::Notice: {
            auto* dlg = new TwoBtnDlg(QStringLiteral("确定"), nullptr);
            dlg->setShowMsg(text);
            dlg->show();
            return dlg->findChild<QLabel*>(QStringLiteral("messageQLabel"));
        }
        case Surface::MeetingRow: {
            auto* item = new mtgItem(nullptr);
            row = item;
            item->setMeetingInfo(QStringLiteral("10:00"), QStringLiteral("11:00"),
                                 QStringLiteral("800100200"), text, QStringLiteral("m-1"),
                                 QStringLiteral("u-2"), QStringLiteral("false"));
            item->show();
            return item->findChild<QLabel*>(QStringLiteral("messageQLabel"));
        }
        case Surface::HistoryRow: {
            const QJsonObject entry{{"code", "800100200"}, {"name", text}, {"time", "20240101100000000"}};
            writeUserDat({{"/USERINFO/HISMEETLST",
                           QString::fromUtf8(QJsonDocument(QJsonObject{{"list", QJsonArray{entry}}})
                                                 .toJson(QJsonDocument::Compact))}});
            auto* d = new JoinMeeting(QString(), QString(), nullptr);
            d->show();
            auto* combo = formWidget<QComboBox*>(d, "cboBoxMeetingNo");
            auto* view = qobject_cast<QListWidget*>(combo->view());
            if (!view || view->count() < 1)
                return nullptr;
            combo->showPopup();
            return view->itemWidget(view->item(0))->findChildren<QLabel*>().value(0);
        }
        case Surface::AccountCard: {
            baseValues->tmPersonName = text;
            auto* pop = new userPop(nullptr);
            pop->show();
            return formWidget<QLabel*>(pop, "lblUserName");
        }
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        QVERIFY(dir.isValid());
        bait = dir.filePath(QStringLiteral("bait.png"));
        QFile f(bait);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64, '\0'));
    }

    void init() { resetEnvironment(server); }
    void cleanup()
    {
        delete row;
        closeAndDeleteTopLevelWidgets();
    }

    // The watch itself: a label left in rich text does read the file.
    void watchSeesAMarkupLabelReadTheFile()
    {
        OpenWatch watch(bait);
        QVERIFY(watch.valid());
        auto* label = new QLabel;
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<img src='%1'>").arg(bait));
        label->show();
        label->grab();
        QVERIFY(watch.touched());
    }

    void shownAsText_data()
    {
        QTest::addColumn<Surface>("surface");
        QTest::addColumn<QString>("text");
        const QList<QPair<const char*, Surface>> surfaces{{"toast", Surface::Toast},
                                                          {"notice", Surface::Notice},
                                                          {"meeting row", Surface::MeetingRow},
                                                          {"history row", Surface::HistoryRow},
                                                          {"account card", Surface::AccountCard}};
        const QList<QPair<const char*, QString>> texts{
            {"img", QStringLiteral("<img src='%1'>").arg(bait)},
            {"img in table",
             QStringLiteral("<table><tr><td><img src=\"file://%1\" width=9></td></tr></table>会议")
                 .arg(bait)},
            {"forged warning",
             QStringLiteral(
                 "<b style='color:red'>已被篡改</b> <a href='http://evil.example/'>点此重新登录</a>")},
            {"huge markup",
             QStringLiteral("<img src='%1'>").arg(bait) + QString(2 * 1024 * 1024, QChar('x'))},
            {"huge plain", QString(4 * 1024 * 1024, QChar(0x4F1A))},
        };
        for (const auto& s : surfaces)
            for (const auto& t : texts)
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(s.first, t.first)))
                    << s.second << t.second;
    }

    void shownAsText()
    {
        QFETCH(Surface, surface);
        QFETCH(QString, text);
        OpenWatch watch(bait);
        QVERIFY(watch.valid());

        QLabel* label = showOn(surface, text);
        // A history that large is dropped whole as damage: no row to show at all.
        if (surface == Surface::HistoryRow && text.size() > 64 * 1024) {
            QVERIFY(!label);
            QVERIFY(!watch.touched());
            return;
        }
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Laid out and painted as the user would see it.
        label->window()->grab();
        QCoreApplication::processEvents();
        QVERIFY2(!watch.touched(), "the markup made the label read a file");

        // The characters themselves, from the start, no more than a window can show.
        QString shown = label->text();
        QVERIFY(shown.size() <= OutsideText::kMaxShownChars);
        if (shown.endsWith(QChar(0x2026)))
            shown.chop(1);
        QVERIFY(!shown.isEmpty());
        QVERIFY2(text.startsWith(shown), qPrintable(shown.left(80)));
        // A tool tip is rendered in Qt's automatic format: the escaped form must show the
        // same characters.
        if (!label->toolTip().isEmpty()) {
            QTextDocument doc;
            doc.setHtml(label->toolTip());
            QString tip = doc.toPlainText();
            if (tip.endsWith(QChar(0x2026)))
                tip.chop(1);
            QVERIFY(text.startsWith(tip));
        }
    }

    void cutKeepsSurrogatePairsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        const QString face = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("pair at the cut") << QString(9, QChar('a')) + face + QStringLiteral("zz") << 11;
        QTest::newRow("short stays") << QStringLiteral("会议") << 11;
        QTest::newRow("exact") << QString(11, QChar('b')) << 11;
    }

    void cutKeepsSurrogatePairsWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        const QString cut = OutsideText::cut(text, max);
        QVERIFY(cut.size() <= max);
        if (text.size() <= max) {
            QCOMPARE(cut, text);
            return;
        }
        QVERIFY(cut.endsWith(QChar(0x2026)));
        const QString kept = cut.left(cut.size() - 1);
        QVERIFY(!kept.isEmpty() && !kept.back().isHighSurrogate());
        QVERIFY(text.startsWith(kept));
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestOutsideText>(argc, argv);
}

#include "tst_outsidetext.moc"
