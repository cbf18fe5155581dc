#!/usr/bin/env python3
"""Journey: a Wayland desktop. Under weston (headless backend) with Xwayland, the client
chooses XWayland by itself and says why in its log; the start screen appears as an X11
window, and a second launch with a meeting link, made while another program's window is in
front, reaches the running copy, which joins the meeting in a window that weston stacks
above the other program's. Says 77 (skipped) without weston or Xwayland."""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zqjourney import Desktop, Journey, expect, log, wait_until  # noqa: E402
import journeysteps as steps  # noqa: E402

OPEN_MEETING = "800100200"  # 公开说明会: guests join with a nickname only
APP_TITLE = steps.APP_TITLE


class WaylandDesktop(Desktop):
    """weston on its headless backend with a private runtime folder; its Xwayland is the
    X display the harness drives (xdotool, xprop, the accessibility bus)."""

    def start(self):
        runtime = os.path.join(self.workdir, "wayland-run")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env["XDG_RUNTIME_DIR"] = runtime
        os.environ["XDG_RUNTIME_DIR"] = runtime
        weston_log = os.path.join(self.workdir, "weston.log")
        weston = subprocess.Popen(
            # --debug: the stacking is read from weston's own scene graph (weston-debug).
            ["weston", "--backend=headless-backend.so", "--xwayland", "--socket=zq-wayland", "--width=1600",
             "--height=1000", "--idle-time=0", "--debug", f"--log={weston_log}"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(weston)

        def xwayland_display():
            expect(weston.poll() is None, f"weston ended with {weston.returncode}")
            with open(weston_log, encoding="utf-8", errors="replace") as f:
                found = re.search(r"xserver listening on display (:\d+)", f.read())
            return found and found.group(1)
        self.display = wait_until("weston's Xwayland display", xwayland_display, timeout=20)
        # A Wayland session as GNOME's or KDE's login sets it up; not GNOME, where Qt itself
        # would already stay on X11.
        for key, value in (("DISPLAY", self.display), ("WAYLAND_DISPLAY", "zq-wayland"),
                           ("XDG_SESSION_TYPE", "wayland"), ("XDG_CURRENT_DESKTOP", "weston")):
            self.env[key] = value
            os.environ[key] = value
        self.env.pop("XDG_SESSION_DESKTOP", None)
        self.start_session()
        log(f"weston on {runtime}/zq-wayland, Xwayland {self.display}")

    def screenshot(self, path):
        # A rootless Xwayland has no root window picture; the client's own windows do.
        windows = steps.x_windows(self, f"{APP_TITLE}.*")
        for window in reversed(windows):
            if subprocess.run(["import", "-display", self.display, "-window", window, path], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30).returncode == 0:
                return
        log(f"no picture for {os.path.basename(path)} (rootless Xwayland)")


def stacked_windows(desktop):
    """The titles of the top-level windows on weston's output, front first, as weston stacks
    them. Only the compositor knows this order: Xwayland's stacking has no native Wayland
    windows in it, and weston's X11 window manager stacks X windows without telling."""
    dump = subprocess.run(["weston-debug", "scene-graph"], capture_output=True, text=True, env=desktop.env,
                          timeout=10).stdout
    titles = []
    # One block per view; a view that is on no output (a window Qt keeps off the screen, or
    # one fading out) is not something the user sees in front.
    for block in re.split(r"\n\tView \d+ ", dump)[1:]:
        found = re.match(r"\(.*?top-level window '([^']*)'", block)
        if found and "[no outputs]" not in block:
            titles.append(found.group(1))
    return titles


def journey_wayland():
    if not shutil.which("weston") or not shutil.which("Xwayland"):
        log("weston or Xwayland is not installed (scripts/setup installs them)")
        sys.exit(77)
    j = Journey("wayland")
    j.desktop = WaylandDesktop(j.workdir)
    with j:
        ui, client, desktop = j.ui, j.client, j.desktop
        client.start()
        client.wait_log(r"Wayland session: running on XWayland \(DISPLAY " + re.escape(desktop.display) + r"\)",
                        timeout=20)
        start = steps.start_screen(ui)
        ui.shot("start-screen")
        # An X11 window of Xwayland: Qt's Wayland platform would have made a Wayland surface
        # that no X11 tool sees.
        windows = wait_until("the start screen on Xwayland", lambda: steps.x_windows(desktop, steps.APP_TITLE),
                             timeout=10)
        window = max(windows, key=lambda w: int(w))
        expect(steps.x_geometry(desktop, window) is not None, "the start screen has no X11 geometry")
        wait_until("weston to show the start screen", lambda: APP_TITLE in stacked_windows(desktop), timeout=10)

        # No drag here; journey_guest drags the start screen on plain X11. weston's headless
        # backend has no seat, so no pointer at all: XTest input has no Wayland pointer focus
        # in Xwayland to go to, and weston itself only moves an X window for
        # _NET_WM_MOVERESIZE, which takes a seat's pointer with a button held. Press and
        # motions sent with XSendEvent do reach the screen's dragger, but weston's X11 window
        # manager answers each ConfigureRequest of a managed window with the place it chose
        # itself (its xwm-wm-x11 debug stream: every position the dragger asks for is
        # configured back to 32,32 inside weston's frame), so nothing moves either way.

        # Another program in front, as the browser is when its user opens a meeting link: a
        # native Wayland window, above the client's in weston's stacking.
        other = subprocess.Popen(["weston-simple-shm"], env=desktop.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True)
        desktop.processes.append(other)
        wait_until("the other program's window in front",
                   lambda: stacked_windows(desktop)[:1] == ["simple-shm"], timeout=10)
        expect(APP_TITLE in stacked_windows(desktop), "the start screen left weston's output")

        # A second launch with a link: the running copy takes the link and joins, and its
        # meeting window comes in front of the other program's.
        link = f"zqmeet://join?meetingCode={OPEN_MEETING}&name=waylandGuest"
        mark = client.log_mark()
        second = client.start(link)
        wait_until("the second launch to end", lambda: second.poll() is not None, timeout=40)
        expect(second.returncode == 1, f"the second launch ended with {second.returncode}, not 1")
        client.wait_log(r"receiveAppParameter = " + re.escape(link), since=mark)
        meeting_title = f"{APP_TITLE} - 会议号 {OPEN_MEETING}"
        ui.window(meeting_title, timeout=30)
        expect(steps.x_windows(desktop, meeting_title), "the meeting window is not on Xwayland")
        def meeting_in_front():
            order = stacked_windows(desktop)
            return order if order[:1] == [meeting_title] else None
        front = wait_until("the meeting window in front in weston", meeting_in_front, timeout=10)
        expect("simple-shm" in front, f"the other program's window left weston's stacking {front}")
        log(f"weston stacks, front first: {front}")
        ui.shot("joined-from-second-launch")

if __name__ == "__main__":
    journey_wayland()
