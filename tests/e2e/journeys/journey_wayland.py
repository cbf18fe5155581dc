#!/usr/bin/env python3
"""Journey: a Wayland desktop. Under weston (headless backend) with Xwayland, the client
chooses XWayland by itself and says why in its log; the start screen appears as an X11
window, and a second launch with a meeting link reaches the running
copy, which joins the meeting. Says 77 (skipped) without weston or
Xwayland."""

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
            ["weston", "--backend=headless-backend.so", "--xwayland", "--socket=zq-wayland", "--width=1600",
             "--height=1000", "--idle-time=0", f"--log={weston_log}"],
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
        windows = x_windows(self, f"{APP_TITLE}.*")
        for window in reversed(windows):
            if subprocess.run(["import", "-display", self.display, "-window", window, path], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30).returncode == 0:
                return
        log(f"no picture for {os.path.basename(path)} (rootless Xwayland)")


def x_windows(desktop, title):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], capture_output=True,
                            text=True, env=desktop.env, timeout=10)
    return [w for w in result.stdout.split() if w]


def geometry(desktop, window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                         env=desktop.env, timeout=10).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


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
        windows = wait_until("the start screen on Xwayland", lambda: x_windows(desktop, steps.APP_TITLE), timeout=10)
        window = max(windows, key=lambda w: int(w))

        # No drag here: headless Xwayland takes no synthetic pointer input (XTest motion
        # ends the X connection), so moving the frameless window is left to the X11 journeys.
        expect(geometry(desktop, window) is not None, "the start screen has no X11 geometry")

        # A second launch with a link: the running copy takes the link and joins. (Whether
        # its window came to the front is not read here: weston's X11 window manager does
        # not report the active window.)
        link = f"zqmeet://join?meetingCode={OPEN_MEETING}&name=waylandGuest"
        mark = client.log_mark()
        second = client.start(link)
        wait_until("the second launch to end", lambda: second.poll() is not None, timeout=40)
        expect(second.returncode == 1, f"the second launch ended with {second.returncode}, not 1")
        client.wait_log(r"receiveAppParameter = " + re.escape(link), since=mark)
        ui.window(f"{APP_TITLE} - 会议号 {OPEN_MEETING}", timeout=30)
        expect(x_windows(desktop, f"{APP_TITLE} - 会议号 {OPEN_MEETING}"), "the meeting window is not on Xwayland")
        ui.shot("joined-from-second-launch")

if __name__ == "__main__":
    journey_wayland()
