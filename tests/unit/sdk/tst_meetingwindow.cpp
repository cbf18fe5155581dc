// The engine's own windows on their own: the meeting window's tiles, marks, screen share,
// host controls and failure, and the small password, device and meeting-information boxes.
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "devicesettingsdialog.h"
#include "meetinginfobox.h"
#include "meetingwindow.h"
#include "passwordprompt.h"
#include "videotile.h"

namespace {

// Only id and name must be given. The defaults describe someone else with microphone and camera
// on, so the user's own entry has to pass self as true explicitly.
MeetingParticipant person(const QString& id, const QString& name, bool mic = true, bool camera = true,
                          bool self = false)
{
    MeetingParticipant p;
    p.id = id;
    p.name = name;
    p.micOn = mic;
    p.cameraOn = camera;
    p.self = self;
    return p;
}

// RGB32 has no alpha, so what is painted from it keeps the exact colour. The default 320x180 is
// 16:9 (320 * 9 = 180 * 16), the same shape the grid test demands of the cells.
QImage solid(const QColor& colour, QSize size = QSize(320, 180))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// How many pixels of an image are close to a colour.
int pixelsLike(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limit is strict and per channel, which leaves room for smoothing and scaling.
            // Against (0, 255, 0) a pixel of (8, 247, 11) counts, while (0, 243, 0) is off by 12
            // and does not.
            if (qAbs(c.red() - colour.red()) < 12 && qAbs(c.green() - colour.green()) < 12 &&
                qAbs(c.blue() - colour.blue()) < 12)
                ++n;
        }
    }
    return n;
}

// Has to stay within 11 per channel of the red the tile paints for a muted microphone. If the
// tile's colour is changed, the muted rows of tileMarks find no badge until this follows.
const QColor kBadgeRed(0xd9, 0x36, 0x3e);

} // namespace

// Qt Test runs the private slots as tests in the order declared, feeds a test from the slot of the
// same name ending in _data, and calls cleanup() after every test and data row. Tests therefore
// share no window: those that need one build it through window().
class TestMeetingWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void gridArrangement_data();
    void gridArrangement();
    void tilesCarryNamesAndFollowTheList();
    void tileMarks_data();
    void tileMarks();
    void sharedScreenIsTheLargeTile();
    void deviceButtonsAndEngineAnswers();
    void hostControls();
    void noticeIsDismissable();
    void failureClosesWithoutLeaving();
    void closingByHandLeavesButDismissDoesNot();

    void passwordPrompt();
    void deviceSettings();
    void meetingInfo_data();
    void meetingInfo();
    void invitation();

private:
    MeetingWindow* window(const QList<MeetingParticipant>& others = {});
    static QList<VideoTile*> cameraTiles(QWidget* w);
    static VideoTile* tileOf(QWidget* w, const QString& id);

    // The window deletes itself on some paths. The QPointer then turns null, which lets cleanup()
    // delete without a double free and lets the closing tests watch for the destruction.
    QPointer<MeetingWindow> m_window;
};

void TestMeetingWindow::cleanup()
{
    // Runs even when a check has failed half-way. Where the window has already gone this deletes
    // null, which does nothing.
    delete m_window;
}

// Builds a shown meeting with the user's own entry first and the given people after it. The
// pointer kept in m_window is overwritten, so a test calling this twice must wait for the first
// window to be destroyed, or nothing would delete it.
MeetingWindow* TestMeetingWindow::window(const QList<MeetingParticipant>& others)
{
    m_window = new MeetingWindow("澄屿会议", QString(), "800100200", "张三", true, true, "me");
    // The id "me" must equal the last constructor argument. It is also the id the tests use for
    // the user's own tile and own screen share.
    QList<MeetingParticipant> all{person("me", "张三", true, true, true)};
    all += others;
    m_window->setParticipants(all);
    m_window->showMeeting();
    // The size is fixed because gridArrangement() works out its smallest allowed tile width from
    // 1280.
    m_window->resize(1280, 800);
    m_window->show();
    // Geometry and visibility checks need a window that is really up. A missed exposure only
    // warns, so the test goes on and its own checks decide.
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("window not exposed");
    return m_window;
}

// Leaves out the shared-screen tile and hidden tiles. isVisible() also needs visible parents, so
// the result is empty until the window has been shown.
QList<VideoTile*> TestMeetingWindow::cameraTiles(QWidget* w)
{
    QList<VideoTile*> out;
    for (VideoTile* t : w->findChildren<VideoTile*>()) {
        if (!t->isScreen() && t->isVisible())
            out << t;
    }
    return out;
}

// Unlike cameraTiles() this also finds hidden tiles, so a null result means that the participant
// has no camera tile at all, not just one that is out of sight.
VideoTile* TestMeetingWindow::tileOf(QWidget* w, const QString& id)
{
    for (VideoTile* t : w->findChildren<VideoTile*>()) {
        if (!t->isScreen() && t->participantId() == id)
            return t;
    }
    return nullptr;
}

// The count includes the user's own tile. Five is the row with an incomplete last line: three
// tiles above two.
void TestMeetingWindow::gridArrangement_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("alone") << 1 << 1 << 1;
    QTest::newRow("two side by side") << 2 << 2 << 1;
    QTest::newRow("four 2x2") << 4 << 2 << 2;
    QTest::newRow("five 3+2") << 5 << 3 << 2;
    QTest::newRow("nine 3x3") << 9 << 3 << 3;
}

void TestMeetingWindow::gridArrangement()
{
    QFETCH(int, count);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QList<MeetingParticipant> others;
    // Starts at 1 because window() adds the user's own entry. A count of 5 makes p1 to p4 here,
    // and a count of 1 makes nobody.
    for (int i = 1; i < count; ++i)
        others << person(QString("p%1").arg(i), QString("参会者%1").arg(i));
    MeetingWindow* w = window(others);
    const QList<VideoTile*> tiles = cameraTiles(w);
    QCOMPARE(tiles.size(), count);
    // Tiles in one row share a y and tiles in one column share an x, so the sizes of these sets
    // give the rows and columns without knowing the layout.
    QSet<int> xs, ys;
    for (int i = 0; i < tiles.size(); ++i) {
        const QRect r = tiles[i]->geometry();
        xs.insert(r.x());
        ys.insert(r.y());
        // Allows for rounding to whole pixels, up to two pixels of height. A tile 421 wide passes
        // at 235 high (3789 - 3760 = 29) and fails at 234 (3789 - 3744 = 45).
        QVERIFY2(qAbs(r.width() * 9 - r.height() * 16) <= 16 * 2, "cells keep 16:9");
        // Keeps the grid from passing with tiny but well-shaped tiles. With three columns each
        // tile must be at least 1280 / 4 = 320 wide, with one column at least 640.
        QVERIFY2(r.width() >= 1280 / (columns + 1), "cells use the room they have");
        QVERIFY(tiles[i]->parentWidget()->rect().contains(r));
        // Comparing only with earlier tiles covers each pair once.
        for (int j = 0; j < i; ++j)
            QVERIFY2(!r.intersects(tiles[j]->geometry()), "tiles do not overlap");
    }
    // For five tiles the rows must be exactly 2. The upper row gives three x positions and a
    // centred pair below may add two more, so 5 lies within the allowed 3 to 6.
    QCOMPARE(ys.size(), rows);
    QVERIFY(xs.size() >= columns);
    QVERIFY(xs.size() <= columns * 2); // a short last row is centred, so it may add positions
}

void TestMeetingWindow::tilesCarryNamesAndFollowTheList()
{
    MeetingWindow* w = window({person("a", "李四"), person("b", "王五")});
    // Two others were passed in. The button says 3 because the user's own entry is counted as
    // well.
    QCOMPARE(w->findChild<QPushButton*>("pBtnParticipants")->text(), QString("参会者(3)"));
    QCOMPARE(tileOf(w, "a")->name(), QString("李四"));
    QCOMPARE(tileOf(w, "b")->name(), QString("王五"));
    // The own tile has a fixed object name, so it can be found without knowing the participant id.
    auto* own = w->findChild<VideoTile*>("lblVideo");
    QVERIFY(own);
    QCOMPARE(own->name(), QString("张三"));
    QCOMPARE(own->participantId(), QString("me"));

    // 李四 leaves, 王五 renames, 赵六 comes; a duplicate entry makes no second tile.
    w->setParticipants({person("me", "张三", true, true, true), person("b", "王五（手机）"),
                        person("c", "赵六"), person("c", "赵六")});
    // The whole list is replaced rather than added to: of four entries two are the same person,
    // which leaves me, b and c.
    QCOMPARE(cameraTiles(w).size(), 3);
    QVERIFY(!tileOf(w, "a"));
    QCOMPARE(tileOf(w, "b")->name(), QString("王五（手机）"));
    QCOMPARE(tileOf(w, "c")->name(), QString("赵六"));
    // The count must skip the duplicate too. Counting raw entries would show 4 here.
    QCOMPARE(w->findChild<QPushButton*>("pBtnParticipants")->text(), QString("参会者(3)"));
    // A frame for someone who has left is dropped without harm.
    w->setRemoteFrame("a", false, solid(Qt::green));
    // The second argument picks the stream, false for the camera and true for the shared screen.
    // Here an empty image meets an id without a tile on the screen path.
    w->setRemoteFrame("a", true, QImage());
}

// All four combinations are needed because the two marks must not influence each other: the badge
// may depend on the microphone only and the picture on the camera only.
void TestMeetingWindow::tileMarks_data()
{
    QTest::addColumn<bool>("micOn");
    QTest::addColumn<bool>("cameraOn");
    QTest::newRow("speaking on camera") << true << true;
    QTest::newRow("muted on camera") << false << true;
    QTest::newRow("speaking, camera off") << true << false;
    QTest::newRow("muted, camera off") << false << false;
}

void TestMeetingWindow::tileMarks()
{
    QFETCH(bool, micOn);
    QFETCH(bool, cameraOn);
    MeetingWindow* w = window({person("a", "李四", micOn, cameraOn)});
    const QColor green(0, 255, 0);
    // Sent even in the rows with the camera off, where the tile must not show a frame that arrives
    // anyway.
    w->setRemoteFrame("a", false, solid(green));
    VideoTile* tile = tileOf(w, "a");
    const QImage shot = tile->grab().toImage();
    // The area comes from the grabbed image, not from the widget, because a grab is larger than
    // the widget on a scaled display.
    const int area = shot.width() * shot.height();

    // More than half is enough with the camera on, since the name and the badge cover some of the
    // picture. With the camera off not one green pixel is accepted.
    const int framePixels = pixelsLike(shot, green);
    if (cameraOn)
        QVERIFY2(framePixels > area / 2, "the frame fills its tile");
    else
        QCOMPARE(framePixels, 0);

    // The badge is looked for only in the right third of the top quarter. In a shot of 640x360
    // that is x from 426, 213 wide and 90 high.
    const QImage corner = shot.copy(shot.width() * 2 / 3, 0, shot.width() / 3, shot.height() / 4);
    // A microphone that is on demands exactly zero red pixels, while a muted one demands over 100,
    // so that a few stray edge pixels cannot pass for a badge.
    const int badge = pixelsLike(corner, kBadgeRed);
    QVERIFY2(micOn ? badge == 0 : badge > 100, qPrintable(QString("red badge pixels: %1").arg(badge)));

    // The own tile follows the window's own state the same way.
    auto* own = w->findChild<VideoTile*>("lblVideo");
    w->setLocalFrame(solid(green));
    QVERIFY(pixelsLike(own->grab().toImage(), green) > 0);
    w->setCameraOn(false);
    // This check alone would also pass if the picture were merely hidden. Turning the camera on
    // again below shows that it was really dropped.
    QCOMPARE(pixelsLike(own->grab().toImage(), green), 0);
    w->setCameraOn(true);
    QCOMPARE(pixelsLike(own->grab().toImage(), green), 0); // no stale picture until a new frame
}

void TestMeetingWindow::sharedScreenIsTheLargeTile()
{
    MeetingWindow* w = window({person("a", "李四"), person("b", "王五")});
    // The screen tile exists from the start and is only hidden, so it can be fetched once and used
    // through all the shares in this test.
    auto* screen = w->findChild<VideoTile*>("wtScreenTile");
    QVERIFY(screen);
    QVERIFY(!screen->isVisible());
    const QColor blue(0, 0, 255);
    w->setRemoteFrame("b", true, solid(blue, QSize(1920, 1080))); // before the share is known: dropped
    w->setScreenShare("b");
    QVERIFY(screen->isVisible());
    // Proves that the frame sent before the share was dropped and not kept for later.
    QVERIFY(!screen->hasFrame());
    w->setRemoteFrame("b", true, solid(blue, QSize(1920, 1080)));
    // Sent after the blue frame on purpose: if it were accepted, the centre of the screen tile
    // would be red in the check below.
    w->setRemoteFrame("a", true, solid(Qt::red)); // not the one who shares
    QVERIFY(screen->name().contains("王五"));
    const QRect large = screen->geometry();
    const QList<VideoTile*> cameras = cameraTiles(w);
    QCOMPARE(cameras.size(), 3);
    for (VideoTile* t : cameras) {
        // The shared screen must cover more than four times the area of every camera tile, so a
        // grid with equal cells fails.
        QVERIFY2(large.width() * large.height() > 4 * t->width() * t->height(), "the screen is large");
        QVERIFY(!large.intersects(t->geometry()));
    }
    const QImage shot = w->grab().toImage();
    // The tile's centre is translated into window coordinates because the whole window was
    // grabbed. The middle is clear of the tile's edges, and a single-colour frame keeps its exact
    // blue when scaled.
    const QPoint centre = screen->mapTo(w, screen->rect().center());
    QCOMPARE(shot.pixelColor(centre), blue);

    w->setScreenShare(QString());
    QVERIFY(!screen->isVisible());
    QCOMPARE(cameraTiles(w).size(), 3);

    // Starts a new share after the blue one has ended. The own share is titled 我 rather than with
    // the nickname, and an old picture left in the tile would be seen by hasFrame().
    w->setScreenShare("me");
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->name(), QString("我"));
    QVERIFY(!screen->hasFrame()); // the last sharer's picture is gone
}

void TestMeetingWindow::deviceButtonsAndEngineAnswers()
{
    MeetingWindow* w = window();
    auto* mic = w->findChild<QPushButton*>("pBtnMic");
    auto* camera = w->findChild<QPushButton*>("pBtnCamera");
    auto* share = w->findChild<QPushButton*>("pBtnShareScreen");
    auto* micLabel = w->findChild<QLabel*>("lblMic");
    auto* cameraLabel = w->findChild<QLabel*>("lblCamera");
    QSignalSpy micSpy(w, &MeetingWindow::micToggled);
    QSignalSpy cameraSpy(w, &MeetingWindow::cameraToggled);
    QSignalSpy shareSpy(w, &MeetingWindow::screenShareToggled);
    // The button names what a click will do, while the label beside it states what is. With the
    // microphone on, the button therefore reads 静音.
    QCOMPARE(mic->text(), QString("静音"));
    QCOMPARE(share->text(), QString("共享屏幕"));

    QTest::mouseClick(mic, Qt::LeftButton);
    QTest::mouseClick(camera, Qt::LeftButton);
    QTest::mouseClick(share, Qt::LeftButton);
    QCOMPARE(micSpy.count(), 1);
    // The signals carry the new state, not the old one. Microphone and camera start on and report
    // false, sharing starts off and reports true.
    QCOMPARE(micSpy.at(0).at(0).toBool(), false);
    QCOMPARE(cameraSpy.at(0).at(0).toBool(), false);
    QCOMPARE(shareSpy.at(0).at(0).toBool(), true);
    QCOMPARE(mic->text(), QString("解除静音"));
    QCOMPARE(micLabel->text(), QString("麦克风：关"));
    QCOMPARE(camera->text(), QString("开启视频"));
    QCOMPARE(cameraLabel->text(), QString("摄像头：关"));
    QCOMPARE(share->text(), QString("停止共享"));

    // The engine's word wins (the camera could not be opened, the share was refused) and
    // the next click starts from it.
    w->setCameraOn(true);
    w->setSharing(false);
    QCOMPARE(camera->text(), QString("关闭视频"));
    QCOMPARE(cameraLabel->text(), QString("摄像头：开"));
    QCOMPARE(share->text(), QString("共享屏幕"));
    // Still only the earlier click: the setter must not emit. If it did, the engine's own answer
    // would come back to it as a request from the user.
    QCOMPARE(cameraSpy.count(), 1);
    QTest::mouseClick(camera, Qt::LeftButton);
    // The engine had put the camera back on, so this click turns it off and reports false a second
    // time. A button that kept its own count of clicks would report true.
    QCOMPARE(cameraSpy.at(1).at(0).toBool(), false);

    QSignalSpy panelSpy(w, &MeetingWindow::participantsToggled);
    QSignalSpy settingsSpy(w, &MeetingWindow::settingsRequested);
    QTest::mouseClick(w->findChild<QPushButton*>("pBtnParticipants"), Qt::LeftButton);
    QVERIFY(w->findChild<QWidget*>("wtParticipantsPanel")->isVisible());
    QCOMPARE(panelSpy.count(), 1);
    QTest::mouseClick(w->findChild<QPushButton*>("pBtnSettings"), Qt::LeftButton);
    QCOMPARE(settingsSpy.count(), 1);
}

void TestMeetingWindow::hostControls()
{
    MeetingWindow* w = window({person("a", "李四")});
    QSignalSpy admit(w, &MeetingWindow::admitRequested);
    QSignalSpy endAll(w, &MeetingWindow::endForAllRequested);
    auto* end = w->findChild<QPushButton*>("pBtnEndMeeting");
    // The panel is opened first because the admit buttons checked below can only be visible inside
    // a visible parent.
    QTest::mouseClick(w->findChild<QPushButton*>("pBtnParticipants"), Qt::LeftButton);
    // The list arrives before the user is host. It must be remembered without showing any buttons,
    // since setHost(true) below has to produce them without a new list.
    w->setWaitingList({person("w1", "访客甲"), person("w2", "访客乙")});
    QVERIFY(!end->isVisible());
    QCOMPARE(w->findChildren<QPushButton*>("pBtnAdmit").size(), 0);

    w->setHost(true);
    QVERIFY(end->isVisible());
    QList<QPushButton*> admitButtons = w->findChildren<QPushButton*>("pBtnAdmit");
    QCOMPARE(admitButtons.size(), 2);
    QPushButton* second = nullptr;
    for (QPushButton* b : admitButtons) {
        QTRY_VERIFY(b->isVisible());
        QCOMPARE(b->text(), QString("准入"));
        // Both buttons carry the same text, so the person is told apart by the property that holds
        // the participant id.
        if (b->property("participantId").toString() == "w2")
            second = b;
    }
    QVERIFY(second);
    // The engine may answer with the new list while the click is still being handled.
    connect(w, &MeetingWindow::admitRequested, w, [w] { w->setWaitingList({person("w1", "访客甲")}); });
    // The slot connected above replaces the list in the middle of this click, taking away the very
    // button being pressed. The pointer must not be used after this line.
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(admit.count(), 1);
    QCOMPARE(admit.at(0).at(0).toString(), QString("w2"));
    // Checked straight after the click without waiting, so the old buttons must already be out of
    // the window's children by then and not just be due for deletion.
    QCOMPARE(w->findChildren<QPushButton*>("pBtnAdmit").size(), 1);

    // Ending for everyone asks first, without blocking anything.
    QTest::mouseClick(end, Qt::LeftButton);
    auto* confirm = w->findChild<QMessageBox*>("mbEndMeetingConfirm");
    QVERIFY(confirm);
    QTRY_VERIFY(confirm->isVisible());
    QCOMPARE(confirm->windowModality(), Qt::NonModal);
    // Opening the question must not end anything yet. Only the confirming button below raises the
    // count to 1.
    QCOMPARE(endAll.count(), 0);
    QTest::mouseClick(confirm->findChild<QPushButton*>("pBtnConfirmEndMeeting"), Qt::LeftButton);
    QCOMPARE(endAll.count(), 1);

    w->setHost(false);
    QVERIFY(!end->isVisible());
    // One person is still waiting at this point, so it is the loss of the host role that removes
    // the button and not an empty list.
    QCOMPARE(w->findChildren<QPushButton*>("pBtnAdmit").size(), 0);
}

void TestMeetingWindow::noticeIsDismissable()
{
    MeetingWindow* w = window();
    auto* notice = w->findChild<QLabel*>("lblNotice");
    QVERIFY(!notice->isVisible());
    w->showNotice("未找到摄像头");
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QString("未找到摄像头"));
    QTest::mouseClick(w->findChild<QPushButton*>("pBtnCloseNotice"), Qt::LeftButton);
    QVERIFY(!notice->isVisible());
    // Closing a notice by hand must not silence later ones, so another is shown after the
    // dismissal. An empty text then hides it without a click.
    w->showNotice("网络连接中断，正在重新连接…");
    QVERIFY(notice->isVisible());
    w->showNotice(QString());
    QVERIFY(!notice->isVisible());
}

void TestMeetingWindow::failureClosesWithoutLeaving()
{
    MeetingWindow* w = window({person("a", "李四")});
    QSignalSpy failed(w, &MeetingWindow::closedAfterFailure);
    QSignalSpy left(w, &MeetingWindow::leaveRequested);
    w->showFailure("媒体服务器已断开，会议无法继续");
    auto* message = w->findChild<QLabel*>("lblFailure");
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), QString("媒体服务器已断开，会议无法继续"));
    // After a failure the meeting controls are dead and closing is what remains.
    QVERIFY(!w->findChild<QPushButton*>("pBtnMic")->isEnabled());
    auto* close = w->findChild<QPushButton*>("pBtnCloseAfterFailure");
    QVERIFY(close->isVisible());
    QCOMPARE(close->text(), QString("关闭"));
    QTest::mouseClick(close, Qt::LeftButton);
    // The two ways out are kept apart by signal: the meeting has already ended here, so a request
    // to leave would ask the engine to end it again.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(left.count(), 0);
    // Read before the event loop runs again, while the window is closed but not yet destroyed. The
    // next line lets the deletion happen, so the two cannot be swapped.
    QVERIFY(!w->isVisible());
    QTRY_VERIFY(m_window.isNull());
}

void TestMeetingWindow::closingByHandLeavesButDismissDoesNot()
{
    MeetingWindow* w = window();
    QSignalSpy left(w, &MeetingWindow::leaveRequested);
    w->dismiss();
    QCOMPARE(left.count(), 0);
    // The first window must be gone before window() is called again, because that call overwrites
    // the pointer watched here.
    QTRY_VERIFY(m_window.isNull());

    w = window();
    // New spies are needed, since the earlier one is tied to the window that has been destroyed.
    QSignalSpy leftByHand(w, &MeetingWindow::leaveRequested);
    QSignalSpy failed(w, &MeetingWindow::closedAfterFailure);
    w->close();
    QCOMPARE(leftByHand.count(), 1);
    QCOMPARE(failed.count(), 0);
    QTRY_VERIFY(m_window.isNull());
}

void TestMeetingWindow::passwordPrompt()
{
    // The prompt has no parent and destroys itself once closed, which the QPointer lets the test
    // observe.
    QPointer<PasswordPrompt> prompt = new PasswordPrompt("800100200");
    QSignalSpy accepted(prompt.data(), &PasswordPrompt::accepted);
    QSignalSpy cancelled(prompt.data(), &PasswordPrompt::cancelled);
    prompt->show();
    QCOMPARE(prompt->windowTitle(), QString("输入会议密码"));
    QVERIFY(prompt->isWindow());
    QVERIFY(!prompt->isModal());
    QCOMPARE(prompt->windowModality(), Qt::NonModal);
    auto* field = prompt->findChild<QLineEdit*>("lEditMeetingPassword");
    auto* error = prompt->findChild<QLabel*>("lblPasswordError");
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QVERIFY(!error->isVisible());
    QPushButton* join = nullptr;
    QPushButton* cancel = nullptr;
    // The two buttons are told apart by their text, so renaming either of them trips the check
    // after the loop.
    for (QPushButton* b : prompt->findChildren<QPushButton*>()) {
        if (b->text() == "加入")
            join = b;
        if (b->text() == "取消")
            cancel = b;
    }
    QVERIFY(join && cancel);
    QVERIFY(!join->isEnabled()); // nothing typed yet

    QTest::keyClicks(field, "123456");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(accepted.at(0).at(0).toString(), QString("123456"));

    // Accepting does not close the prompt. It stays up until the answer is known, so a wrong
    // password can be typed again in the same window.
    prompt->showWrongPassword();
    QVERIFY(prompt->isVisible());
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QString("会议密码错误，请重新输入"));
    QVERIFY(field->text().isEmpty());
    QTest::keyClicks(field, "6");
    QVERIFY(!error->isVisible()); // typing again takes the complaint away

    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(cancelled.count(), 1);
    // Cancelling must not hand over the newly typed "6" as a password, so the count stays at the
    // one entry accepted before.
    QCOMPARE(accepted.count(), 1);
    QTRY_VERIFY(prompt.isNull());

    // The engine closing the prompt itself is not the user cancelling.
    prompt = new PasswordPrompt(QString());
    QSignalSpy quiet(prompt.data(), &PasswordPrompt::cancelled);
    prompt->show();
    prompt->close();
    QCOMPARE(quiet.count(), 0);
    QTRY_VERIFY(prompt.isNull());
}

void TestMeetingWindow::deviceSettings()
{
    // The last entry has a type that fits none of the boxes. It must be ignored, which the counts
    // of 2, 1 and 1 below confirm.
    const QList<EngineDevice> devices{{EngineDevice::Camera, "cam0", "内置摄像头"},
                                      {EngineDevice::Camera, "cam1", "USB 摄像头"},
                                      {EngineDevice::Microphone, "mic0", "内置麦克风"},
                                      {7, "odd", "不认识的设备"}};
    // The remembered ids stand in the order camera, microphone, speaker: one that is in the list,
    // one that is not, and none at all.
    DeviceSettingsDialog dialog("cam1", "gone", "");
    QSignalSpy chosen(&dialog, &DeviceSettingsDialog::chosen);
    dialog.show();
    QCOMPARE(dialog.windowModality(), Qt::NonModal);
    auto* camera = dialog.findChild<QComboBox*>("cbCamera");
    auto* mic = dialog.findChild<QComboBox*>("cbMicrophone");
    auto* speaker = dialog.findChild<QComboBox*>("cbSpeaker");
    auto* searching = dialog.findChild<QLabel*>("lblDevicesSearching");
    QPushButton* ok = dialog.findChild<QPushButton*>("pBtnDevicesOk");
    QVERIFY(searching && ok);

    // Until the devices are known it says that it is looking, and confirming cannot
    // replace the remembered devices with none.
    QVERIFY(dialog.searching());
    QVERIFY(searching->isVisible());
    QCOMPARE(searching->text(), QString("正在查找设备…"));
    for (QComboBox* box : {camera, mic, speaker}) {
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->currentText(), QString("正在查找设备…"));
    }
    QVERIFY(!ok->isEnabled());
    // The disabled button is not enough by itself, as Return could still confirm the dialog from
    // the keyboard.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(chosen.count(), 0);
    QVERIFY(dialog.isVisible());

    dialog.setDevices(devices);
    QVERIFY(!dialog.searching());
    QVERIFY(!searching->isVisible());
    QVERIFY(ok->isEnabled());
    QCOMPARE(camera->count(), 2);
    QCOMPARE(camera->currentText(), QString("USB 摄像头"));
    QCOMPARE(mic->count(), 1);
    QCOMPARE(mic->currentText(), QString("内置麦克风")); // a remembered device that is gone
    // With no speaker in the list the box holds one placeholder entry, which hands back an empty
    // id when the choice is confirmed.
    QCOMPARE(speaker->count(), 1);
    QCOMPARE(speaker->currentText(), QString("无"));

    // Picks cam0 over the remembered cam1. If the next setDevices() went back to the constructor's
    // id, the box would jump to the USB camera.
    camera->setCurrentIndex(0);
    // A later list keeps what was picked meanwhile.
    dialog.setDevices(devices);
    QCOMPARE(camera->currentText(), QString("内置摄像头"));
    QCOMPARE(ok->text(), QString("确定"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    // Same order as in the constructor. The camera is the one picked by hand, and mic0 has
    // replaced the remembered id that was not found.
    QCOMPARE(chosen.at(0), (QList<QVariant>{"cam0", "mic0", ""}));
}

void TestMeetingWindow::meetingInfo_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("shownCode");
    QTest::addColumn<QString>("shownTime");

    // These are local times, and the box gets them as seconds since the epoch. The expected texts
    // hold in any time zone only as long as the box converts back to local time.
    const QDateTime morning(QDate(2026, 12, 31), QTime(10, 0));
    // 3600 seconds later is 11:00 on the same day, so the date is not repeated. The next row
    // crosses midnight and needs both dates.
    QTest::newRow("one morning, with password") << "800100200" << morning << morning.addSecs(3600) << "4321"
                                                << "800 100 200"
                                                << "2026-12-31 10:00 - 11:00";
    QTest::newRow("over midnight, no password")
        << "123456789" << QDateTime(QDate(2026, 12, 31), QTime(23, 30))
        << QDateTime(QDate(2027, 1, 1), QTime(0, 45)) << ""
        << "123 456 789"
        << "2026-12-31 23:30 - 2027-01-01 00:45";
    // An end 60 seconds before the beginning makes no sensible range, so only the beginning is
    // shown. The tenth digit joins the last group instead of standing alone.
    QTest::newRow("ten digits, end before begin") << "1234567890" << morning << morning.addSecs(-60) << ""
                                                  << "123 456 7890"
                                                  << "2026-12-31 10:00";
    // A code that is not all digits is shown ungrouped, and invalid times are sent as 0, for which
    // the time stays empty.
    QTest::newRow("not a number") << "room-7" << QDateTime() << QDateTime() << ""
                                  << "room-7"
                                  << "";
}

void TestMeetingWindow::meetingInfo()
{
    QFETCH(QString, code);
    QFETCH(QDateTime, begin);
    QFETCH(QDateTime, end);
    QFETCH(QString, password);
    QFETCH(QString, shownCode);
    QFETCH(QString, shownTime);
    const QJsonObject info{{"host_name", "张三"},
                           {"meeting_code", code},
                           {"subject", "周例会"},
                           {"meeting_url", "https://meeting.example/j/" + code},
                           {"password", password},
                           {"begin_time", begin.isValid() ? double(begin.toSecsSinceEpoch()) : 0.0},
                           {"end_time", end.isValid() ? double(end.toSecsSinceEpoch()) : 0.0}};
    MeetingInfoBox box(MeetingInfoBox::Information, info);
    box.show();
    QCOMPARE(box.windowTitle(), QString("会议信息"));
    QCOMPARE(box.windowModality(), Qt::NonModal);
    // A missing label gives a text such as "<no lblInfoHost>", so the comparison fails with the
    // name in its message instead of crashing on null.
    auto field = [&box](const char* name) {
        auto* label = box.findChild<QLabel*>(name);
        return label ? label->text() : QString("<no %1>").arg(name);
    };
    QCOMPARE(field("lblInfoSubject"), QString("周例会"));
    QCOMPARE(field("lblInfoHost"), QString("张三"));
    QCOMPARE(field("lblInfoCode"), shownCode);
    QCOMPARE(field("lblInfoTime"), shownTime);
    QCOMPARE(field("lblInfoUrl"), "https://meeting.example/j/" + code);
    // Without a password the label must not exist at all; an empty line would not do.
    if (password.isEmpty())
        QVERIFY(!box.findChild<QLabel*>("lblInfoPassword"));
    else
        QCOMPARE(field("lblInfoPassword"), password);
}

void TestMeetingWindow::invitation()
{
    const QDateTime begin(QDate(2026, 12, 31), QTime(10, 0));
    const QJsonObject info{{"host_name", "张三"},
                           {"meeting_code", "800100200"},
                           {"subject", "周例会"},
                           {"meeting_url", "https://meeting.example/j/800100200"},
                           {"password", ""},
                           {"begin_time", double(begin.toSecsSinceEpoch())},
                           {"end_time", double(begin.toSecsSinceEpoch() + 1800)}};
    MeetingInfoBox box(MeetingInfoBox::Invitation, info);
    QCOMPARE(box.windowTitle(), QString("邀请参会者"));
    auto* text = box.findChild<QPlainTextEdit*>("teInvitation");
    QVERIFY(text);
    // Comparing line by line also fixes the number and order of the lines, so an empty password
    // may not leave a line behind. 1800 seconds after 10:00 gives the 10:30.
    QCOMPARE(
        text->toPlainText().split('\n'),
        (QStringList{"张三 邀请您参加会议", "会议主题：周例会", "会议号：800 100 200",
                     "会议时间：2026-12-31 10:00 - 10:30", "会议链接：https://meeting.example/j/800100200"}));
}

QTEST_MAIN(TestMeetingWindow)
#include "tst_meetingwindow.moc"
