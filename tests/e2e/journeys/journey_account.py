#!/usr/bin/env python3
"""Journey: a listed company's user signs in with a remembered password and automatic
sign-in, starts the program again and is signed in by it, reads the meeting list by day,
books a meeting, changes it, joins it, invites from the meeting window and copies the
invitation, leaves, closes a meeting and signs out."""

import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zqjourney import Journey, expect, log, run, wait_until  # noqa: E402
import journeysteps as steps  # noqa: E402


def check_list_by_day(ui, home):
    day = steps.today()
    groups = wait_until("the meeting list", lambda: steps.meeting_list(ui, home), timeout=20)
    headers = [header for header, _ in groups]
    log(f"list headers: {headers}")
    expect(headers[:1] == [steps.date_text(day - datetime.timedelta(days=1))],
           f"the list does not begin with yesterday: {headers}")
    expect(steps.date_text(day) in headers, f"no header for today: {headers}")
    expect(len(headers) == len(set(headers)), f"a day appears twice: {headers}")
    where = {row["code"]: header for header, rows in groups for row in rows}
    for code, offset in (("800100100", -1), ("800100200", 0), ("800100500", 0)):
        expected = steps.date_text(day + datetime.timedelta(days=offset))
        expect(where.get(code) == expected, f"meeting {code} listed under {where.get(code)}, not {expected}")
    # only today's header carries the word 今天
    today_marks = ui.widgets(home, role="label", name="今天")
    expect(len(today_marks) == 1, f"{len(today_marks)} 今天 marks")
    today_header = ui.widget(home, role="label", name=steps.date_text(day))
    expect(abs(ui.extents(today_marks[0])[1] - ui.extents(today_header)[1]) <= 4,
           "今天 is not on today's header")
    row = steps.find_row(ui, home, code="800100200")
    expect(row.get("subject") == "公开说明会" and row.get("start") == "10:00" and row.get("end") == "11:00",
           f"today's 10:00 meeting reads {row}")


def journey_account():
    with Journey("account") as j:
        ui, client = j.ui, j.client

        # first start: sign in by hand, asking for automatic sign-in
        first = client.start()
        steps.sign_in_with_account(ui, "600001", "zhangwei", steps.DEMO_PASSWORD, auto_login=True)
        home = steps.home_screen(ui)
        check_list_by_day(ui, home)
        ui.shot("home-first-start")
        expect("Demo@1234" not in client.log_text(), "the password reached the log")

        # closing the home screen ends the program
        ui.click(ui.widget(home, role="push button", description="关闭"))
        wait_until("the program to end", lambda: first.poll() is not None, timeout=20)
        expect(first.returncode == 0, f"the program ended with {first.returncode}")

        # second start: the account screen opens by itself and signs in with the remembered data
        mark = client.log_mark()
        second = client.start()
        home = steps.home_screen(ui, timeout=40)
        client.wait_log(r"autoLoginSlot\(\)", since=mark)
        ui.shot("home-automatic-sign-in")
        check_list_by_day(ui, home)
        expect(second.poll() is None, "the second start ended")

        # book a meeting: 预定会议 under its picture button
        steps.clear_of_slot_boundary()
        ui.click(steps.button_above_label(ui, home, "预定会议"))
        book = ui.window("预定会议", contains="请输入会议主题")
        ui.type_into(ui.widget(book, description="请输入会议主题"), "旅程评审会")
        start_date = ui.text_of(ui.widget(book, role="spin button", description="开始日期"))
        start_clock = ui.text_of(ui.widget(book, role="spin button", name="开始时间"))
        end_clock = ui.text_of(ui.widget(book, role="spin button", name="结束时间"))
        log(f"booking for {start_date} {start_clock}-{end_clock}")
        ui.shot("book-meeting")
        ui.click(ui.widget(book, role="push button", name="预定会议"))
        ui.no_window("预定会议")
        day = datetime.date.fromisoformat(start_date)
        home = steps.home_screen(ui)
        row = steps.find_row(ui, home, subject="旅程评审会", timeout=20)
        expect(row["day"] == steps.date_text(day), f"the booked meeting is listed under {row['day']}")
        expect((row.get("start"), row.get("end")) == (start_clock, end_clock), f"the booked meeting reads {row}")
        booked = row["code"]
        log(f"booked meeting {booked}")
        steps.scroll_into_view(ui, home, row["menu"])
        ui.shot("booked-meeting-listed")

        # change it from the row's menu: a new subject and a password
        ui.click(row["menu"])
        wait_until("the row's menu", lambda: "修改会议" in steps.menu_entries(ui), timeout=10)
        entries = steps.menu_entries(ui)
        expect(entries == ["修改会议", "邀请信息", "关闭会议"], f"the host's menu offers {entries}")
        ui.shot("row-menu")
        steps.choose_menu_entry(ui, "修改会议")
        change = ui.window("修改会议", contains="确认修改")
        subject = ui.widget(change, description="请输入会议主题")
        wait_until("the meeting's subject in the form", lambda: ui.text_of(subject) == "旅程评审会", timeout=15)
        ui.type_into(subject, "旅程评审会改期")
        steps.set_check(ui, ui.widget(change, role="check box", name="开启会议密码"), True)
        ui.type_into(ui.widget(change, description="请输入4-6位数字密码"), "1357")
        ui.shot("modify-meeting")
        ui.click(ui.widget(change, role="push button", name="确认修改"))
        ui.no_window("修改会议")
        home = steps.home_screen(ui)
        row = steps.find_row(ui, home, code=booked, timeout=20)
        wait_until("the changed subject in the list",
                   lambda: steps.find_row(ui, home, code=booked).get("subject") == "旅程评审会改期", timeout=15)
        row = steps.find_row(ui, home, code=booked)
        steps.scroll_into_view(ui, home, row["join"])
        ui.shot("changed-meeting-listed")

        # join it: the meeting engine's window opens and the home screen goes
        ui.click(row["join"])
        meeting = ui.window(f"{steps.APP_TITLE} - 会议号 {booked}", timeout=20)
        wait_until("the home screen to close", lambda: not ui.windows_containing(steps.APP_TITLE, "预定会议"),
                   timeout=15)
        expect(ui.has(meeting, role="label", name="昵称：张伟"), "the meeting window does not show 张伟")
        expect(client.engine().get("state") == "inMeeting", f"engine state {client.engine().get('state')}")
        ui.shot("in-meeting")

        # invite from the meeting window and copy the invitation
        ui.click(ui.widget(meeting, role="push button", name="邀请"))
        share = ui.window("会议邀请信息", contains="复制邀请信息", timeout=15)
        invitation = ui.text_of(ui.widget(share, role="text"))
        ui.shot("invitation")
        ui.click(ui.widget(share, role="push button", name="复制邀请信息"))
        steps.toast(ui, "会议邀请已复制到剪贴板")
        copied = wait_until("the invitation on the clipboard", lambda: j.desktop.clipboard(), timeout=10)
        ui.shot("invitation-copied")
        formatted = f"{booked[0:3]}  {booked[3:6]}  {booked[6:9]}"
        for line in ("张伟 邀请您加入澄屿会议", "会议主题：旅程评审会改期", f"会议号：{formatted}",
                     "会议密码：1357", f"+8675536550000,,{booked}# (中国大陆)"):
            expect(line in copied, f"the copied invitation lacks {line!r}:\n{copied}")
        expect(copied.strip() == invitation.strip(), "the clipboard differs from the dialog's text")

        # the invitation dialog is modal and lies over the meeting window: close it, then leave;
        # a fresh home screen lists the meetings again
        ui.click(ui.widget(share, role="push button", description="关闭"))
        ui.no_window("会议邀请信息")
        ui.click(ui.widget(meeting, role="push button", name="离开会议"))
        home = steps.home_screen(ui, timeout=20)
        ui.no_window(f"{steps.APP_TITLE} - 会议号 {booked}")
        steps.find_row(ui, home, code=booked, timeout=20)
        ui.shot("home-after-meeting")

        # close the booked meeting: confirmation, then it is gone from the list
        row = steps.find_row(ui, home, code=booked)
        steps.scroll_into_view(ui, home, row["menu"])
        ui.click(row["menu"])
        steps.choose_menu_entry(ui, "关闭会议")
        confirm = steps.message_dialog(ui, "关闭会议后不可恢复，是否确定继续该操作？")
        ui.shot("close-meeting-confirm")
        ui.click(ui.widget(confirm, role="push button", name="确定"))
        home = steps.home_screen(ui)
        steps.no_row(ui, home, booked, timeout=20)
        ui.shot("meeting-closed")

        # sign out from the account card: the start screen comes back
        card = steps.account_card(ui, home)
        expect(ui.has(card, role="label", name="手机号：+86 13800000001"), "the card shows no phone number")
        ui.shot("account-card")
        steps.sign_out(ui, card)
        expect(not ui.windows_containing(steps.APP_TITLE, "预定会议"), "the home screen is still open")
        wait_until("the engine to sign out", lambda: client.engine().get("state") != "signedIn", timeout=10)
        ui.shot("signed-out")
        expect(second.poll() is None, "the program ended on sign-out")
        user_dat = open(os.path.join(client.data_dir, "User.dat"), encoding="utf-8").read()
        expect("AUTOLOGIN=1" not in user_dat.replace(" ", ""), "automatic sign-in is still on after signing out")


if __name__ == "__main__":
    sys.exit(run({"account": journey_account}))
