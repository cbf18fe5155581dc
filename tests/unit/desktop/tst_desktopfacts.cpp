// What start-up reads of the X desktop before its first window, against the test's own X
// server: whether a compositing manager runs (claimed here the way one announces itself,
// by owning the screen's _NET_WM_CM_S<n> selection), and that the first window takes that
// answer from start-up instead of connecting again.

#include "compositing.h"
#include "desktopresources.h"
#include "displayscale.h"
#include "xcbconnection_linux.h"

#include <QtTest>

#include <cstdlib>

namespace {

// A client that owns the compositing selection of the default screen while it lives.
class CompositorClaim {
public:
    CompositorClaim()
    {
        if (!m_conn.isValid())
            return;
        xcb_connection_t* c = m_conn.get();
        const xcb_window_t owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, m_conn.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t selection = m_conn.compositingSelection();
        if (selection == XCB_ATOM_NONE)
            return;
        xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        m_ok = true;
    }
    bool ok() const { return m_ok; }

private:
    xcbconn::Connection m_conn;
    bool m_ok = false;
};

} // namespace

class TestDesktopFacts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display");
        if (readDesktopFacts().compositing)
            QSKIP("this display has a compositing manager of its own");
    }

    void compositingManagerIsSeen()
    {
        QVERIFY(readDesktopFacts().reachable);
        QVERIFY(!readDesktopFacts().compositing);
        {
            CompositorClaim claim;
            QVERIFY(claim.ok());
            const DesktopFacts facts = readDesktopFacts();
            QVERIFY(facts.reachable);
            QVERIFY(facts.compositing);
        }
        // The selection goes with the client that owned it.
        QVERIFY(!readDesktopFacts().compositing);
    }

    void noDisplayGivesNothing()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", ":987");
        const DesktopFacts facts = readDesktopFacts();
        qputenv("DISPLAY", display);
        QVERIFY(!facts.reachable);
        QVERIFY(!facts.compositing);
        QVERIFY(facts.resources.isEmpty());
    }

    // Start-up's reading answers the first window's question: once the display scale has
    // been prepared with a compositing manager running, the answer stays that of start-up.
    void startupAnswerIsKept()
    {
        qunsetenv("QT_QPA_PLATFORM");
        {
            CompositorClaim claim;
            QVERIFY(claim.ok());
            prepareDisplayScale();
            finishDisplayScale();
        }
        QVERIFY(!readDesktopFacts().compositing);
        QVERIFY(Compositing::translucencySupported(QStringLiteral("xcb")));
        // Other platforms blend whatever X11 said.
        Compositing::rememberCompositing(false);
        QVERIFY(!Compositing::translucencySupported(QStringLiteral("xcb")));
        QVERIFY(Compositing::translucencySupported(QStringLiteral("wayland")));
    }
};

QTEST_APPLESS_MAIN(TestDesktopFacts)
#include "tst_desktopfacts.moc"
