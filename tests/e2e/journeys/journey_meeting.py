#!/usr/bin/env python3
"""Journey: a real meeting between two copies of the program on one display, each with a
user of its own, through a private media server. 张伟 starts a quick meeting, 李娜 joins it
by number; each sees the other's picture (red for 张伟, blue for 李娜, the engines' test
sources) in a tile of the meeting window. 张伟 ends the meeting for everyone: 李娜 is told
and back on her home screen, and the media server keeps no session. media_lost: their
meeting loses its media server (killed): both windows say so, and once the user has read it
each program goes on from its home screen."""

import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zqjourney import Journey, JourneyError, expect, log, run, wait_until  # noqa: E402
import journeysteps as steps  # noqa: E402

MEETING_TITLE = re.compile(r"^" + re.escape(steps.APP_TITLE) + r" - 会议号 (\d+)$")
RED = (255, 0, 0)
BLUE = (0, 0, 255)
# Small pictures: two engines encode and decode on the suite's two cores.
VIDEO = "320x180@15"
MEDIA_TIMEOUT = 60


def ice_possible():
    """ICE never offers loopback: the media needs an interface that is up with an address."""
    try:
        answer = subprocess.run(["ip", "-j", "addr", "show", "up"], capture_output=True, text=True, timeout=10)
        interfaces = json.loads(answer.stdout or "[]")
    except (OSError, ValueError, subprocess.TimeoutExpired):
        return False
    for interface in interfaces:
        if "LOOPBACK" in interface.get("flags", []):
            continue
        if any(info.get("scope") == "global" for info in interface.get("addr_info", [])):
            return True
    return False


# --- the two users ------------------------------------------------------------------------

class User:
    def __init__(self, journey, name, person, account, colour_setting):
        self.person = person
        self.account = account
        self.client = journey.add_client(name, env={"ZQ_SDK_MEDIA_TEST": colour_setting, "ZQ_SDK_MEDIA_VIDEO": VIDEO})
        self.process = None

    @property
    def pid(self):
        return self.process.pid

    def start(self):
        self.process = self.client.start()
        return self.process

    def media(self):
        """The engine's room, empty once it has none (it then keeps only why the last one ended)."""
        media = self.client.engine().get("media") or {}
        return {} if media.get("state") == "none" else media


def sign_in(ui, user):
    steps.sign_in_with_account(ui, "600001", user.account, steps.DEMO_PASSWORD, shots=False, pid=user.pid)
    return steps.home_screen(ui, pid=user.pid)


def meeting_window(ui, user, code=None, timeout=40):
    """The engine's meeting window of this user's program; returns (window, meeting code)."""
    def look():
        for window, title in ui.windows(user.pid):
            match = MEETING_TITLE.match(title or "")
            if match and (code is None or match.group(1) == code):
                extents = ui.extents(window)
                if extents and extents[2] > 1 and extents[3] > 1:
                    return window, match.group(1)
        return None
    return wait_until(f"{user.person}'s meeting window", look, timeout=timeout)


def raise_window(j, user, title):
    """Brings this program's window to the top (there is no window manager to do it on a
    click), so that what lies inside its extents on the screen is its own."""
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(user.pid), "--name",
                            "^" + re.escape(title) + "$"],
                           capture_output=True, text=True, env=j.desktop.env, timeout=10).stdout.split()
    if not found:
        raise JourneyError(f"no X window {title!r} of {user.person}'s program")
    for window_id in found:
        j.desktop.xdotool("windowraise", window_id)
    time.sleep(0.5)  # the exposed parts repaint


def region_pixels(path, extents):
    """The RGB bytes of the part of the screenshot that the extents cover on the screen."""
    x, y, w, h = extents
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True,
                          timeout=30).stdout.split()
    screen_w, screen_h = int(size[0]), int(size[1])
    w, h = min(w, screen_w - max(x, 0)) + min(x, 0), min(h, screen_h - max(y, 0)) + min(y, 0)
    x, y = max(x, 0), max(y, 0)
    if w <= 0 or h <= 0:
        raise JourneyError(f"the window {extents} lies off the screen")
    raw = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True, timeout=30).stdout
    return raw, w, h


def colour_patch(raw, width, height, colour, size=12):
    """Where a size × size square of near-pure `colour` lies in the picture (top-left corner),
    or None: a compressed, scaled video frame is never exact, but its inside stays close."""
    def near(i):
        r, g, b = raw[i], raw[i + 1], raw[i + 2]
        return all((value >= 225) if want else (value <= 40) for value, want in zip((r, g, b), colour))

    # runs[x]: how many rows in a row, ending at the current one, match in column x
    runs = [0] * width
    for row in range(height):
        base = row * width * 3
        streak = 0
        for col in range(width):
            if near(base + col * 3):
                runs[col] += 1
            else:
                runs[col] = 0
            streak = streak + 1 if runs[col] >= size else 0
            if streak >= size:
                return (col - size + 1, row - size + 1)
    return None


def sees_colour(j, user, window, title, colour, name):
    """A screenshot with this user's meeting window on top; the patch of colour inside it."""
    ui = j.ui
    raise_window(j, user, title)
    extents = ui.extents(window)
    path = ui.shot(name)
    raw, w, h = region_pixels(path, extents)
    patch = colour_patch(raw, w, h, colour)
    if patch is None:
        os.remove(path)  # the attempts before the picture arrives are not worth keeping
        return None
    return (extents[0] + patch[0], extents[1] + patch[1], path)


def wait_for_picture(j, user, window, title, colour, who):
    found = wait_until(f"{who}'s picture in {user.person}'s meeting window",
                       lambda: sees_colour(j, user, window, title, colour, f"{user.client.name}-sees-{who}"),
                       timeout=MEDIA_TIMEOUT, interval=1)
    log(f"{user.person}'s window shows {who}'s colour at {found[:2]} ({os.path.basename(found[2])})")


def wait_for_feed(host, guest):
    """Each engine's media has the other's feed, and the platform's list (which comes with
    the next heartbeat) names both."""
    everyone = sorted([host.person, guest.person])

    def both():
        a, b = host.media(), guest.media()
        a_id, b_id = a.get("participantId"), b.get("participantId")
        return a_id and b_id and b_id in a.get("remoteFeeds", []) and a_id in b.get("remoteFeeds", []) \
            and a.get("mediaJoined") and b.get("mediaJoined") \
            and all(sorted(p.get("name") for p in m.get("participants", [])) == everyone for m in (a, b))
    wait_until("both engines to receive the other's feed", both, timeout=MEDIA_TIMEOUT, interval=0.5)
    for user in (host, guest):
        media = user.media()
        expect(not media.get("mediaFailure"), f"{user.person}'s media failed: {media.get('mediaFailure')}")


def start_quick_meeting(j, host):
    ui = j.ui
    home = steps.home_screen(ui, pid=host.pid)
    raise_window(j, host, steps.APP_TITLE)
    ui.click(steps.button_above_label(ui, home, "快速会议"))
    window, code = meeting_window(ui, host)
    log(f"{host.person} started meeting {code}")
    # the quick meeting starts with the camera off; the host turns it on in the meeting
    title = f"{steps.APP_TITLE} - 会议号 {code}"
    raise_window(j, host, title)
    camera = ui.widget(window, role="push button", name="开启视频", timeout=20)
    ui.click(camera)
    wait_until("the host's camera to be on", lambda: ui.has(window, role="label", name="摄像头：开"), timeout=10)
    expect(host.client.engine().get("state") == "inMeeting", f"host engine state {host.client.engine().get('state')}")
    return window, code


def join_by_number(j, guest, code):
    ui = j.ui
    home = steps.home_screen(ui, pid=guest.pid)
    raise_window(j, guest, steps.APP_TITLE)
    ui.click(steps.button_above_label(ui, home, "加入会议"))
    dialog = ui.window("加入会议", pid=guest.pid, contains="请输入会议号")
    number = ui.widget(dialog, description="请输入会议号")
    ui.type_into(number, code, shown=f"{code[0:3]}  {code[3:6]}  {code[6:]}")
    wait_until("the guest's own name as nickname",
               lambda: ui.text_of(ui.widget(dialog, description="请输入您的昵称")) == guest.person, timeout=5)
    steps.set_check(ui, ui.widget(dialog, role="check box", name="入会开启摄像头"), True)
    steps.set_check(ui, ui.widget(dialog, role="check box", name="入会开启麦克风"), True)
    ui.shot(f"{guest.client.name}-join-dialog")
    ui.click(ui.widget(dialog, role="push button", name="加入会议"))
    window, _ = meeting_window(ui, guest, code)
    ui.no_window("加入会议", pid=guest.pid)
    wait_until(f"{guest.person}'s engine in the meeting", lambda: guest.client.engine().get("state") == "inMeeting",
               timeout=20)
    return window


def dismiss_notice(j, user, text, shot):
    """The notice both programs show at the same place: this user's, on top, read and closed."""
    ui = j.ui
    notice = steps.message_dialog(ui, text, pid=user.pid, timeout=20)
    raise_window(j, user, "温馨提示")
    ui.shot(shot)
    ui.click(ui.widget(notice, role="push button", name="知道了"))
    wait_until(f"{user.person}'s notice to close",
               lambda: not ui.windows_containing("温馨提示", text, pid=user.pid), timeout=10)


def see_each_other(j, host, host_window, guest, guest_window, code):
    title = f"{steps.APP_TITLE} - 会议号 {code}"
    wait_for_feed(host, guest)
    wait_for_picture(j, host, host_window, title, BLUE, "lina")
    wait_for_picture(j, guest, guest_window, title, RED, "zhangwei")


def end_for_everyone(j, host, host_window, guest, code):
    ui = j.ui
    title = f"{steps.APP_TITLE} - 会议号 {code}"
    raise_window(j, host, title)
    ui.click(ui.widget(host_window, role="push button", name="结束会议"))
    confirm = ui.window("结束会议", pid=host.pid, contains="结束后所有参会者都将离开会议，确定结束会议吗？")
    ui.shot("end-meeting-confirm")
    ui.click(ui.widget(confirm, role="push button", name="结束会议"))

    ui.no_window(title, pid=host.pid, timeout=20)
    ui.no_window(title, pid=guest.pid, timeout=30)
    wait_until(f"{guest.person}'s engine to leave the meeting",
               lambda: guest.client.engine().get("state") != "inMeeting" and not guest.media(), timeout=20)
    wait_until(f"{host.person}'s engine to leave the meeting",
               lambda: host.client.engine().get("state") != "inMeeting" and not host.media(), timeout=20)
    steps.home_screen(ui, pid=guest.pid)
    dismiss_notice(j, guest, "会议已结束", "guest-told-meeting-ended")
    steps.home_screen(ui, pid=host.pid)
    # the host, who ended it, left by choice: no notice for him
    expect(not ui.windows_containing("温馨提示", "会议已结束", pid=host.pid), "the host is told that his meeting ended")
    ui.shot("both-home-after-end")

    wait_until("the media server to keep no session", lambda: j.media.sessions() == [], timeout=15, interval=0.5)
    state = j.platform.control("media", method="GET")
    expect(all(room.get("meetingCode") != code for room in state.get("rooms", [])),
           f"the platform still has a room for {code}: {state.get('rooms')}")


def media_server_dies(j, host, guest):
    ui = j.ui
    host_window, code = start_quick_meeting(j, host)
    guest_window = join_by_number(j, guest, code)
    wait_for_feed(host, guest)
    title = f"{steps.APP_TITLE} - 会议号 {code}"
    j.media.kill()
    log("media server killed")
    failures = {}
    for user, window in ((host, host_window), (guest, guest_window)):
        notice = wait_until(f"{user.person}'s engine to report the lost media",
                            lambda: next((text for text in user.client.engine().get("mediaNotices", [])
                                          if "媒体服务器" in text), None), timeout=30)
        wait_until(f"{user.person}'s window to show {notice!r}",
                   lambda: ui.has(window, role="label", name=notice), timeout=10)
        failures[user.person] = notice
        raise_window(j, user, title)
        ui.shot(f"{user.client.name}-media-lost")
        expect(user.client.engine().get("state") != "inMeeting",
               f"{user.person}'s engine still counts itself in the meeting")
    log(f"failure texts: {failures}")
    # the user reads the message and closes the window; the program goes on
    for user, window in ((host, host_window), (guest, guest_window)):
        raise_window(j, user, title)
        ui.click(ui.widget(window, role="push button", name="关闭"))
        ui.no_window(title, pid=user.pid, timeout=15)
        expect(user.process.poll() is None, f"{user.person}'s program ended")
        steps.home_screen(ui, pid=user.pid, timeout=30)
    ui.shot("both-home-after-media-lost")


def require_ice():
    if not ice_possible():
        print("SKIP: this machine has no network interface besides loopback; ICE (the media) cannot work here",
              flush=True)
        sys.exit(77)


def both_signed_in(j):
    ui = j.ui
    host = User(j, "zhangwei", "张伟", "zhangwei", "ff0000:440")
    guest = User(j, "lina", "李娜", "lina", "0000ff:660")
    host.start()
    sign_in(ui, host)
    guest.start()
    sign_in(ui, guest)
    ui.shot("both-signed-in")
    return host, guest


def journey_meeting():
    require_ice()
    with Journey("meeting", media=True, client=False) as j:
        ui = j.ui
        host, guest = both_signed_in(j)
        host_window, code = start_quick_meeting(j, host)
        guest_window = join_by_number(j, guest, code)
        ui.shot("both-in-meeting")
        see_each_other(j, host, host_window, guest, guest_window, code)
        expect(host.media().get("host") and not guest.media().get("host"), "the host marks are wrong")
        end_for_everyone(j, host, host_window, guest, code)
        expect(host.process.poll() is None and guest.process.poll() is None, "a program ended")


def journey_media_lost():
    require_ice()
    with Journey("meeting_media_lost", media=True, client=False) as j:
        host, guest = both_signed_in(j)
        media_server_dies(j, host, guest)
        expect(host.process.poll() is None and guest.process.poll() is None, "a program ended")


if __name__ == "__main__":
    sys.exit(run({"meeting": journey_meeting, "media_lost": journey_media_lost}))
