#!/usr/bin/env python3
"""Journey: the other ways in. A user signs in by phone with the SMS code the simulator
"sent"; another signs in with the WeChat QR code, which the simulator's scan completes; an
account without a phone number goes through the phone-number screen."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zqjourney import Journey, expect, log, run, wait_until  # noqa: E402
import journeysteps as steps  # noqa: E402


def sms_code(platform, phone, country="+86"):
    answer = wait_until(f"the SMS code for {phone}",
                        lambda: platform.control("sms", method="GET", phone=phone, mobileCountryCode=country),
                        timeout=10)
    code = answer.get("code")
    expect(code and answer.get("valid", True), f"no valid code for {phone}: {answer}")
    return code


def sign_out(ui, home, phone_line):
    """Opens the account card, checks whose it is and signs out to the start screen."""
    card = steps.account_card(ui, home)
    wait_until(f"the card to show {phone_line}", lambda: ui.has(card, role="label", name=phone_line), timeout=5)
    ui.shot("account-card")
    return steps.sign_out(ui, card)


def journey_signin():
    with Journey("signin") as j:
        ui, client, platform = j.ui, j.client, j.platform
        client.start()

        # phone sign-in: 李娜 with the code the simulator sent
        account = steps.open_account_screen(ui)
        ui.click(ui.widget(account, role="push button", name="  手机登录"))
        phone = steps.phone_screen(ui)
        ui.type_into(ui.widget(phone, description="请输入公司代码"), "600001")
        ui.type_into(ui.widget(phone, description="请输入手机号"), "13800000002")
        send = ui.widget(phone, role="push button", name="获取验证码")
        ui.click(send)
        steps.toast(ui, "手机验证码已发送")
        steps.toast_gone(ui, "手机验证码已发送")  # a toast can lie over the code field
        wait_until("the code button to count down",
                   lambda: ui.widgets(phone, role="push button", match=r"^\d+秒后重发$"), timeout=5)
        code = sms_code(platform, "13800000002")
        expect(code not in client.log_text(), "the SMS code reached the client's log")
        ui.type_into(ui.widget(phone, description="请输入验证码"), code)
        ui.shot("phone-sign-in")
        ui.click(ui.widget(phone, role="push button", name="登录"))
        home = steps.home_screen(ui)
        row = steps.find_row(ui, home, code="800100400", timeout=20)  # 李娜 hosts it
        steps.scroll_into_view(ui, home, row["menu"])
        ui.click(row["menu"])
        wait_until("the host's menu", lambda: steps.menu_entries(ui) == ["修改会议", "邀请信息", "关闭会议"], timeout=10)
        ui.key("Escape")
        ui.shot("phone-signed-in-home")
        sign_out(ui, home, "手机号：+86 13800000002")

        # WeChat QR sign-in: the simulator's scan binds the code to 张伟's WeChat
        account = steps.open_account_screen(ui)
        ui.click(ui.widget(account, role="push button", name="微信扫码登录"))
        wait_until("the QR code to be waiting for a scan", lambda: platform.state().get("pendingQrUuid"), timeout=15)
        ui.window(steps.APP_TITLE, contains="请使用微信扫码登录", timeout=15)
        shot = ui.shot("qr-sign-in")
        # the code on the screen is the simulator's sign-in page for this very request
        decoded = subprocess.run(["zbarimg", "--quiet", "--raw", shot], capture_output=True, text=True,
                                 timeout=30).stdout.strip()
        expect(decoded.startswith(platform.base_url + "q/"), f"the QR code on the screen reads {decoded!r}")
        platform.control("scanQr")
        home = steps.home_screen(ui, timeout=30)
        steps.find_row(ui, home, code="800100200", timeout=20)
        ui.shot("qr-signed-in-home")
        start = sign_out(ui, home, "手机号：+86 13800000001")

        # an account without a phone number: the phone-number screen comes first
        ui.click(ui.widget(start, role="push button", name="澄屿账号登录"))
        account = steps.account_screen(ui)
        ui.type_into(ui.widget(account, description="请输入公司代码"), "600001")
        ui.type_into(ui.widget(account, description="请输入账号"), "wangfang")
        ui.type_into(ui.widget(account, description="请输入密码"), steps.DEMO_PASSWORD)
        ui.click(ui.widget(account, role="push button", name="登录"))
        patch = ui.window(steps.APP_TITLE, contains="人员信息维护", timeout=20)
        expect(ui.has(patch, role="label", name="王芳"), "the phone-number screen does not name 王芳")
        confirm = ui.widget(patch, role="push button", name="确定")
        expect(not ui.enabled(confirm), "确定 is enabled before a number and code are entered")
        ui.type_into(ui.widget(patch, description="请输入手机号"), "13800000099")
        ui.click(ui.widget(patch, role="push button", name="获取验证码"))
        steps.toast(ui, "手机验证码已发送")
        steps.toast_gone(ui, "手机验证码已发送")  # a toast can lie over the code field
        code = sms_code(platform, "13800000099")
        ui.type_into(ui.widget(patch, description="请输入验证码"), code)
        ui.shot("phone-number-screen")
        ui.click(confirm)
        home = steps.home_screen(ui, timeout=30)
        ui.shot("phone-number-added-home")
        sign_out(ui, home, "手机号：+86 13800000099")
        ui.shot("signed-out")


if __name__ == "__main__":
    sys.exit(run({"signin": journey_signin}))
