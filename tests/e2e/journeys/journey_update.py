#!/usr/bin/env python3
"""Journey: the simulator offers a new version. At start-up the update dialog downloads the
signed package, verifies the installer and starts it; closing the dialog lets the start-up
go on. Later the simulator serves a package whose installer was changed after signing: the
dialog refuses it and starts nothing."""

import io
import os
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zqjourney import Journey, expect, log, run, wait_until  # noqa: E402
import journeysteps as steps  # noqa: E402

PACKAGE = "DEViziVodedor_Windows_UpdateInstaller.zip"
INSTALLER = "DEViziVodedor_Windows_UpdateInstaller.exe"


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def tampered(package):
    """The same package with bytes added to the installer after it was signed."""
    source = zipfile.ZipFile(io.BytesIO(package))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == INSTALLER:
                data += b"\nrm -rf \"$HOME\"\n"
            target.writestr(item, data)
    return out.getvalue()


def update_dialog(ui):
    dialog = ui.window("检查更新", timeout=30)
    wait_until("the offered version", lambda: ui.has(dialog, role="label", name="检查到新版本：澄屿云会议V9.9.9"),
               timeout=10)
    return dialog


def journey_update():
    bin_dir = os.environ.get("ZQ_TEST_BIN_DIR") or os.path.join(os.getcwd(), "bin")
    signed = read(os.path.join(bin_dir, PACKAGE))
    expect(signed, f"no signed demo package in {bin_dir}")
    with Journey("update", platform_args=["--update-package", os.path.join(bin_dir, PACKAGE)]) as j:
        ui, client, platform = j.ui, j.client, j.platform
        platform.control("offerVersion", version="9.9.9", content="演示更新：会议列表更快")
        record = os.path.join(client.data_dir, "ZQMeeting Files", "installer-arguments.txt")

        # the signed package: downloaded, verified, its installer started with the update flag
        first = client.start()
        dialog = update_dialog(ui)
        expect(ui.has(dialog, role="label", name="软件更新中，请稍等......"), "no progress text")
        wait_until("the installer to record its start", lambda: read(record), timeout=30)
        expect(read(record) == b"1\n[ -upd=true]\n", f"the installer was started with {read(record)!r}")
        close = ui.widget(dialog, role="push button", description="关闭")
        wait_until("the close button to be usable", lambda: ui.enabled(close), timeout=10)
        ui.shot("update-installed")
        expect(not ui.windows_containing("温馨提示", "确定"), "a notice came up for a good package")
        ui.click(close)
        ui.no_window("检查更新")
        steps.start_screen(ui, timeout=20)
        ui.shot("start-screen-after-update")
        expect(first.poll() is None, "the client ended after starting the installer")
        first.terminate()
        wait_until("the client to end", lambda: first.poll() is not None, timeout=15)

        # a package changed after signing: refused, nothing started, start-up goes on
        os.remove(record)
        platform.request("_control/updatePackage", body=tampered(signed), method="POST")
        second = client.start()
        update_dialog(ui)
        notice = ui.window("温馨提示", contains=None, timeout=30)
        message = wait_until("the failure message",
                             lambda: ui.widgets(notice, role="label", match=r"^更新文件下载失败！\n请联系澄屿客服"),
                             timeout=10)
        log(f"refusal: {message[0].name!r}")
        ui.shot("tampered-package-refused")
        expect(read(record) is None, "the changed installer was started")
        ui.click(ui.widget(notice, role="push button", name="确定"))
        ui.no_window("检查更新", timeout=15)
        steps.start_screen(ui, timeout=20)
        expect(read(record) is None, "the changed installer was started")
        installer = os.path.join(client.data_dir, "ZQMeeting Files", INSTALLER)
        expect(not os.path.exists(installer) or not os.access(installer, os.X_OK),
               "the refused installer was left executable")
        ui.shot("start-screen-after-refusal")
        expect(second.poll() is None, "the client ended after refusing the package")


if __name__ == "__main__":
    sys.exit(run({"update": journey_update}))
