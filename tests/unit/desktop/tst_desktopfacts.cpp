// What start-up reads of the X desktop before its first window, against the test's own X
// server: whether a compositing manager runs (claimed here the way one announces itself,
// by owning the screen's _NET_WM_CM_S<n> selection), and that the first window takes that
// answer from start-up instead of connecting again.

#include "compositing.h"
#include "desktopresources.h"
#include "displayscale.h"

#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// A client that owns the compositing selection of the default screen while it lives.
class CompositorClaim {
public:
    CompositorClaim()
    {
        int screenNo = 0;
        m_conn = xcb_connect(nullptr, &screenNo);
        if (xcb_connection_has_error(m_conn))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
        for (int i = 0; it.rem && i < screenNo; ++i)
            xcb_screen_next(&it);
        const xcb_window_t owner = xcb_generate_id(m_conn);
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, owner, it.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNo);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, uint16_t(name.size()), name.constData()),
                                  nullptr),
            &std::free);
        if (!atom)
            return;
        xcb_set_selection_owner(m_conn, owner, atom->atom, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
        m_ok = true;
    }
    ~CompositorClaim() { xcb_disconnect(m_conn); }
    bool ok() const { return m_ok; }

private:
    xcb_connection_t* m_conn = nullptr;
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
