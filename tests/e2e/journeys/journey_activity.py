#!/usr/bin/env python3
"""Journey: an activity meeting that asks for registration and then the commitment letter.
The user scans each code shown on the approval screen (the journey reads it from the
screen and opens it as the phone would); once the registration is done the same screen
shows the commitment letter's code, and the user joins from there. Then a guest on the
attendee list does the same from the join dialog, after verifying the phone number."""

import os
import subprocess
import sys
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zqjourney import Journey, expect, log, run, wait_until  # noqa: E402
import journeysteps as steps  # noqa: E402

ACTIVITY = "800200100"  # 年度股东大会: 张伟 must register ("001"), then sign ("006")
GUEST_PHONE = "13700000001"  # a guest on its attendee list
NEXT_STEP_TEXT = "报名已完成，请扫码签署承诺函后加入会议"


def scanned_code(ui, platform, name, kind):
    """The address behind the QR code on the approval screen, read from a screenshot."""
    shot = ui.shot(name)
    decoded = subprocess.run(["zbarimg", "--quiet", "--raw", shot], capture_output=True, text=True,
                             timeout=30).stdout.strip()
    expect(decoded.startswith(platform.base_url + kind + "/"), f"the approval QR code reads {decoded!r}")
    return decoded


def open_on_phone(address, expected):
    with urllib.request.urlopen(address, timeout=10) as page:
        text = page.read().decode("utf-8", "replace")
    expect(expected in text, f"the phone page says: {text[:300]}")


def approval_screen(ui):
    return ui.window("实名认证", contains="请使用手机扫码完成活动入会流程后加入会议", timeout=20)


def press_join_on_row(ui, home):
    row = steps.find_row(ui, home, code=ACTIVITY, timeout=20)
    expect(row.get("subject") == "年度股东大会", f"the activity row reads {row}")
    steps.scroll_into_view(ui, home, row["join"])
    ui.click(row["join"])


def journey_activity():
    with Journey("activity") as j:
        ui, client, platform = j.ui, j.client, j.platform
        client.start()
        steps.sign_in_with_account(ui, "600001", "zhangwei", steps.DEMO_PASSWORD, shots=False)
        home = steps.home_screen(ui)

        # first the registration: joining before it is done keeps the screen with a notice
        press_join_on_row(ui, home)
        approve = approval_screen(ui)
        ui.click(ui.widget(approve, role="push button", name="加入会议"))
        steps.toast(ui, "请先扫码完成所有入会验证！")
        expect(client.engine().get("state") == "signedIn", "the engine joined before the registration")
        steps.toast_gone(ui, "请先扫码完成所有入会验证！")
        registration = scanned_code(ui, platform, "registration-code", "a")
        open_on_phone(registration, "报名成功")

        # registered: the check now asks for the commitment letter, and the same screen moves on
        # to its code
        ui.click(ui.widget(approve, role="push button", name="加入会议"))
        steps.toast(ui, NEXT_STEP_TEXT)
        steps.toast_gone(ui, NEXT_STEP_TEXT)
        commitment = scanned_code(ui, platform, "commitment-code", "c")
        expect(commitment != registration, "the same code is shown for the commitment letter")
        open_on_phone(commitment, "承诺函已签署")

        # both steps done: 加入会议 passes the check and the meeting opens
        ui.click(ui.widget(approve, role="push button", name="加入会议"))
        meeting = ui.window(f"{steps.APP_TITLE} - 会议号 {ACTIVITY}", timeout=30)
        ui.no_window("实名认证")
        expect(ui.has(meeting, role="label", name="昵称：张伟"), "the meeting window does not show 张伟")
        expect(client.engine().get("joinRecord", {}).get("meetingCode") == ACTIVITY,
               f"joined {client.engine().get('joinRecord')}")
        ui.shot("activity-meeting-joined")
        ui.click(ui.widget(meeting, role="push button", name="离开会议"))
        home = steps.home_screen(ui, timeout=20)
        ui.shot("home-after-activity")

        # a guest on the attendee list: the phone number first, then the same two steps
        start = steps.sign_out(ui, steps.account_card(ui, home))
        join = steps.join_dialog(ui, start)
        ui.type_into(ui.widget(join, description="请输入会议号"), ACTIVITY, shown="800  200  100")
        ui.type_into(ui.widget(join, description="请输入您的昵称"), "股东访客")
        ui.click(ui.widget(join, role="push button", name="加入会议"))
        verify_guest_phone(ui, platform)
        approve = approval_screen(ui)
        open_on_phone(scanned_code(ui, platform, "guest-registration-code", "a"), "报名成功")
        ui.click(ui.widget(approve, role="push button", name="加入会议"))
        steps.toast(ui, NEXT_STEP_TEXT)
        steps.toast_gone(ui, NEXT_STEP_TEXT)
        open_on_phone(scanned_code(ui, platform, "guest-commitment-code", "c"), "承诺函已签署")
        ui.click(ui.widget(approve, role="push button", name="加入会议"))
        meeting = ui.window(f"{steps.APP_TITLE} - 会议号 {ACTIVITY}", timeout=30)
        expect(ui.has(meeting, role="label", name="昵称：股东访客"), "the guest's meeting window shows another name")
        ui.shot("guest-activity-meeting-joined")
        ui.click(ui.widget(meeting, role="push button", name="离开会议"))
        steps.start_screen(ui, timeout=20)


def verify_guest_phone(ui, platform):
    """The guest's phone number, verified with the code the simulator sent."""
    verify = ui.window("手机号码验证", contains="请输入验证码", timeout=20)
    ui.type_into(ui.widget(verify, description="请输入手机号"), GUEST_PHONE)
    ui.click(ui.widget(verify, role="push button", name="获取验证码"))
    steps.toast(ui, "手机验证码已发送")
    steps.toast_gone(ui, "手机验证码已发送")  # it lies over the code field for two seconds
    answer = platform.control("sms", method="GET", phone=GUEST_PHONE, mobileCountryCode="+86")
    ui.type_into(ui.widget(verify, description="请输入验证码"), answer["code"])
    ui.shot("guest-phone-verification")
    ui.click(ui.widget(verify, role="push button", name="确定"))
    ui.no_window("手机号码验证", timeout=20)


if __name__ == "__main__":
    sys.exit(run({"activity": journey_activity}))
