#!/usr/bin/env python3
"""Journey: guests. One joins by number with a nickname typed in the join dialog; one joins
from a meeting link that a second launch of the program hands to the running copy; one
starts the program with the link."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zqjourney import Journey, expect, log, run, wait_until  # noqa: E402
import journeysteps as steps  # noqa: E402

OPEN_MEETING = "800100200"  # 公开说明会: guests join with a nickname only


def in_meeting(j, code, nickname):
    ui = j.ui
    meeting = ui.window(f"{steps.APP_TITLE} - 会议号 {code}", timeout=30)
    wait_until(f"the meeting window to show the nickname {nickname}",
               lambda: ui.has(meeting, role="label", name=f"昵称：{nickname}"), timeout=10)
    state = j.client.engine()
    expect(state.get("state") == "inMeeting", f"engine state {state.get('state')}")
    expect(state.get("joinRecord", {}).get("nickname") == nickname,
           f"the engine joined as {state.get('joinRecord', {}).get('nickname')!r}")
    return meeting


def leave_to_start_screen(j, meeting, code):
    ui = j.ui
    ui.click(ui.widget(meeting, role="push button", name="离开会议"))
    ui.no_window(f"{steps.APP_TITLE} - 会议号 {code}")
    start = steps.start_screen(ui, timeout=20)
    wait_until("the engine to sign the guest out", lambda: j.client.engine().get("state") == "initialized",
               timeout=10)
    return start


def journey_guest():
    with Journey("guest") as j:
        ui, client = j.ui, j.client

        # a guest joins by number with a nickname
        running = client.start()
        start = steps.start_screen(ui)
        ui.shot("start-screen")
        # The screens have no window manager's frame: dragged by its title area, the start
        # screen itself follows the pointer.
        steps.drag_by_title(ui, j.desktop, start, 120, 80)
        join = steps.join_dialog(ui, start)
        number = ui.widget(join, description="请输入会议号")
        ui.type_into(number, OPEN_MEETING, clear=False, shown="800  100  200")
        ui.type_into(ui.widget(join, description="请输入您的昵称"), "访客甲")
        ui.shot("join-by-number")
        ui.click(ui.widget(join, role="push button", name="加入会议"))
        meeting = in_meeting(j, OPEN_MEETING, "访客甲")
        ui.no_window("加入会议")
        expect(not ui.windows_containing(steps.APP_TITLE, "澄屿账号登录"), "the start screen stayed open")
        ui.shot("guest-in-meeting")
        leave_to_start_screen(j, meeting, OPEN_MEETING)
        ui.shot("start-screen-after-meeting")

        # the number joined today is offered again in the join dialog
        start = steps.start_screen(ui)
        join = steps.join_dialog(ui, start)
        wait_until("the last number in the field",
                   lambda: ui.text_of(ui.widget(join, description="请输入会议号")) == "800  100  200", timeout=5)
        wait_until("the remembered nickname",
                   lambda: ui.text_of(ui.widget(join, description="请输入您的昵称")) == "访客甲", timeout=5)
        ui.shot("join-dialog-remembers")
        ui.click(ui.widget(join, role="push button", description="关闭"))
        ui.no_window("加入会议")

        # a second launch with a meeting link hands it to the running copy, which joins at once
        link = f"zqmeet://join?meetingCode={OPEN_MEETING}&name=guestB"
        mark = client.log_mark()
        second = client.start(link)
        wait_until("the second launch to end", lambda: second.poll() is not None, timeout=40)
        expect(second.returncode == 1, f"the second launch ended with {second.returncode}, not 1")
        client.wait_log(r"receiveAppParameter = " + link.replace("?", r"\?"), since=mark)
        meeting = in_meeting(j, OPEN_MEETING, "guestB")
        expect(running.poll() is None, "the running copy ended")
        ui.shot("second-launch-link-joined")
        leave_to_start_screen(j, meeting, OPEN_MEETING)

        # the program ends on request; then a cold start with the link joins by itself
        running.terminate()
        wait_until("the program to end", lambda: running.poll() is not None, timeout=15)
        cold = client.start(f"zqmeet://join?meetingCode={OPEN_MEETING}&name=guestC")
        meeting = in_meeting(j, OPEN_MEETING, "guestC")
        ui.shot("cold-start-link-joined")
        leave_to_start_screen(j, meeting, OPEN_MEETING)
        ui.shot("start-screen-at-the-end")
        expect(cold.poll() is None, "the program ended after the guest left")


if __name__ == "__main__":
    sys.exit(run({"guest": journey_guest}))
