#!/usr/bin/env python3
"""Journey: the platform stops answering in the middle of a session. First one request
hangs (the simulator's fault control), then the whole simulator is stopped (SIGSTOP). Every
screen that asks it something shows its time-out text and stays usable; when the platform
answers again, the same screens carry on."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zqjourney import Journey, expect, log, run, wait_until  # noqa: E402
import journeysteps as steps  # noqa: E402

TIMEOUT_TEXT = "请求超时"  # what the screens say after the request layer's 5 s time-out


def timed_toast(ui, text, started):
    steps.toast(ui, text, timeout=20)
    log(f"{text!r} after {time.monotonic() - started:.1f} s")


def usable_again(ui, window, button, what, timeout=10):
    """Waits until the push button named button on window can be pressed again."""
    wait_until(f"{what} usable again",
               lambda: ui.enabled(ui.widget(window, role="push button", name=button)), timeout=timeout)


def close_once_usable(ui, window, title, button, what, timeout=10):
    """The dialog titled title closed by its 关闭 once its button can be pressed again."""
    usable_again(ui, window, button, what, timeout)
    ui.click(ui.widget(window, role="push button", description="关闭"))
    ui.no_window(title)


def fill_account(ui, screen):
    ui.type_into(ui.widget(screen, description="请输入公司代码"), "600001")
    ui.type_into(ui.widget(screen, description="请输入账号"), "zhangwei")
    ui.type_into(ui.widget(screen, description="请输入密码"), steps.DEMO_PASSWORD)


def journey_outage():
    with Journey("outage") as j:
        ui, client, platform = j.ui, j.client, j.platform
        client.start()

        # the meeting list's request hangs: the home screen tells so and stays usable
        account = steps.open_account_screen(ui)
        fill_account(ui, account)
        platform.control("fault", mode="slow", path="queryMeeting", delayMs="8000", count="1")
        ui.click(ui.widget(account, role="push button", name="登录"))
        home = steps.home_screen(ui)
        timed_toast(ui, TIMEOUT_TEXT, time.monotonic())
        expect(not steps.meeting_list(ui, home), "a list is shown although its request timed out")
        ui.shot("home-list-timed-out")
        # usable: booking a meeting works and brings the list back
        steps.clear_of_slot_boundary()
        ui.click(steps.button_above_label(ui, home, "预定会议"))
        book = ui.window("预定会议", contains="请输入会议主题")
        ui.type_into(ui.widget(book, description="请输入会议主题"), "断网前的会议")
        ui.click(ui.widget(book, role="push button", name="预定会议"))
        ui.no_window("预定会议")
        home = steps.home_screen(ui)
        steps.find_row(ui, home, subject="断网前的会议", timeout=20)
        steps.find_row(ui, home, code="800100200")
        ui.shot("home-list-back")

        # now the whole platform stops answering
        platform.pause()
        log("simulator stopped")
        try:
            # invitation from the list
            row = steps.find_row(ui, home, code="800100200")
            steps.scroll_into_view(ui, home, row["menu"])
            ui.click(row["menu"])
            steps.choose_menu_entry(ui, "邀请信息")
            timed_toast(ui, "会议邀请信息取得失败", time.monotonic())
            ui.shot("invitation-timed-out")

            # the schedule dialog: its capacity request first, then the booking itself
            started = time.monotonic()
            ui.click(steps.button_above_label(ui, home, "预定会议"))
            book = ui.window("预定会议", contains="请输入会议主题")
            timed_toast(ui, "请求超时", started)
            steps.toast_gone(ui, "请求超时")
            expect(ui.has(book, role="label", name="50人"), "the capacity changed without an answer")
            ui.type_into(ui.widget(book, description="请输入会议主题"), "断网时的会议")
            started = time.monotonic()
            ui.click(ui.widget(book, role="push button", name="预定会议"))
            timed_toast(ui, "请求超时", started)
            ui.shot("schedule-timed-out")
            expect(ui.window("预定会议", timeout=2), "the schedule dialog went away")
            close_once_usable(ui, book, "预定会议", "预定会议", "the dialog")

            # signing out needs no answer from the platform
            home = steps.home_screen(ui)
            start = steps.sign_out(ui, steps.account_card(ui, home))

            # a guest's join
            join = steps.join_dialog(ui, start)
            ui.type_into(ui.widget(join, description="请输入会议号"), "800100200", shown="800  100  200")
            ui.type_into(ui.widget(join, description="请输入您的昵称"), "guestOut")
            started = time.monotonic()
            ui.click(ui.widget(join, role="push button", name="加入会议"))
            timed_toast(ui, TIMEOUT_TEXT, started)
            ui.shot("guest-join-timed-out")
            expect(client.engine().get("state") != "inMeeting", "joined without the platform")
            close_once_usable(ui, join, "加入会议", "加入会议", "the join button", timeout=15)

            # account sign-in, then the phone screen's SMS code
            account = steps.open_account_screen(ui)
            fill_account(ui, account)
            started = time.monotonic()
            ui.click(ui.widget(account, role="push button", name="登录"))
            timed_toast(ui, TIMEOUT_TEXT, started)
            ui.shot("account-sign-in-timed-out")
            usable_again(ui, account, "登录", "the sign-in button")
            expect(ui.text_of(ui.widget(account, description="请输入账号")) == "zhangwei",
                   "the form lost its contents")
            ui.click(ui.widget(account, role="push button", name="  手机登录"))
            phone = steps.phone_screen(ui)
            ui.type_into(ui.widget(phone, description="请输入公司代码"), "600001")
            ui.type_into(ui.widget(phone, description="请输入手机号"), "13800000002")
            started = time.monotonic()
            ui.click(ui.widget(phone, role="push button", name="获取验证码"))
            timed_toast(ui, TIMEOUT_TEXT, started)
            wait_until("the code button back", lambda: ui.widgets(phone, role="push button", name="获取验证码")
                       and ui.enabled(ui.widget(phone, role="push button", name="获取验证码")), timeout=5)
            ui.shot("sms-code-timed-out")
        finally:
            platform.resume()
            log("simulator answering again")

        # the platform is back: the same screens carry on
        ui.click(ui.widget(phone, role="push button", name="  账号登录"))
        account = steps.account_screen(ui)
        fill_account(ui, account)
        ui.click(ui.widget(account, role="push button", name="登录"))
        home = steps.home_screen(ui, timeout=30)
        steps.find_row(ui, home, code="800100200", timeout=20)
        ui.shot("home-after-outage")

        # a start while the platform does not answer: the start screen says so and stays usable
        client.stop()
        platform.pause()
        try:
            started = time.monotonic()
            client.start()
            # a window shows at once; start-up asks for the service token four times (5 s
            # time-out, 5 s pause between), then for the version, and then says so
            steps.start_screen(ui, timeout=20, usable=False)
            log(f"a window after {time.monotonic() - started:.1f} s")
            steps.toast(ui, "澄屿云会议初始化失败，请稍后再试", timeout=90)
            start = steps.start_screen(ui, timeout=20)
            ui.shot("start-without-platform")
            ui.click(ui.widget(start, role="push button", name="加入会议"))
            ui.window("加入会议", contains="请输入您的昵称", timeout=10)
            ui.shot("join-dialog-without-platform")
        finally:
            platform.resume()


if __name__ == "__main__":
    sys.exit(run({"outage": journey_outage}))
