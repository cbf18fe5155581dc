"""Steps that several journeys share: the screens as a user sees them."""

import datetime
import re
import subprocess
import time

from zqjourney import JourneyError, log, wait_until

APP_TITLE = "澄屿云会议"
DEMO_PASSWORD = "Demo@1234"


def start_screen(ui, pid=None, timeout=20, usable=True):
    """The start screen itself. Start-up's stand-in has the same title and face with its two
    buttons not yet usable, and goes away when the start screen comes: a window found while
    the stand-in is up would be gone by the next step. usable=False: either of them."""
    def look():
        for window in ui.windows_containing(APP_TITLE, "澄屿账号登录", pid=pid):
            buttons = ui.find_in(window, role="push button", name="澄屿账号登录")
            extents = ui.extents(window)
            ready = buttons and (not usable or ui.enabled(buttons[0]))
            if ready and extents and extents[2] > 1 and extents[3] > 1:
                return window
        return None
    return wait_until(f"the start screen {APP_TITLE!r}", look, timeout=timeout)


def account_screen(ui, pid=None, timeout=20):
    return ui.window(APP_TITLE, pid=pid, contains="请输入账号", timeout=timeout)


def phone_screen(ui, timeout=20):
    return ui.window(APP_TITLE, contains="请输入验证码", timeout=timeout)


def home_screen(ui, pid=None, timeout=30):
    return ui.window(APP_TITLE, pid=pid, contains="预定会议", timeout=timeout)


def open_account_screen(ui):
    """From the start screen, 澄屿账号登录: the account sign-in screen."""
    start = start_screen(ui)
    ui.click(ui.widget(start, role="push button", name="澄屿账号登录"))
    return account_screen(ui)


def join_dialog(ui, start):
    """From the start screen, 加入会议: the join dialog."""
    ui.click(ui.widget(start, role="push button", name="加入会议"))
    return ui.window("加入会议", contains="请输入您的昵称")


def account_card(ui, home):
    """From the home screen, 设置: the account card."""
    ui.click(ui.widget(home, role="push button", description="设置"))
    return wait_until("the account card", lambda: ui.windows_containing(None, "退出登录"), timeout=10)[0]


def sign_out(ui, card):
    """退出登录 on the account card: the start screen comes back."""
    ui.click(ui.widget(card, role="push button", name="退出登录"))
    return start_screen(ui, timeout=20)


def message_dialog(ui, text=None, pid=None, timeout=15):
    """The one- or two-button notice ("温馨提示"); with text, one that shows it."""
    return ui.window("温馨提示", pid=pid, contains=text, timeout=timeout)


def _shows(ui, window, text):
    """Whether a widget in window shows text: as its name, or, for a plain-text label
    whose name the accessibility bus has not caught up with, through its text."""
    for acc in ui.walk(window):
        try:
            if (acc.name or "") == text or ui.text_of(acc) == text:
                return True
        except Exception:
            continue
    return False


def toast(ui, text, timeout=10):
    """A toast is a short-lived label over a screen: wait until some window shows it."""
    def look():
        return any(_shows(ui, window, text) for window, _ in ui.windows())
    return wait_until(f"toast {text!r}", look, timeout=timeout)


def toast_gone(ui, text, timeout=10):
    """Toasts disappear by themselves after two seconds."""
    def gone():
        return all(not _shows(ui, window, text) for window, _ in ui.windows())
    return wait_until(f"toast {text!r} to go", gone, timeout=timeout)


def button_above_label(ui, window, label):
    """The picture buttons of the home screen carry no text; the user knows them by the
    caption under them. Returns the button that stands right above that caption."""
    caption = ui.widget(window, role="label", name=label)
    cx, cy, cw, ch = ui.extents(caption)
    best = None
    for button in ui.widgets(window, role="push button"):
        x, y, w, h = ui.extents(button)
        centre = x + w / 2
        if cx <= centre <= cx + cw and y + h <= cy + 2 and cy - (y + h) < 40:
            if best is None or y > ui.extents(best)[1]:
                best = button
    if best is None:
        raise JourneyError(f"no button above the caption {label!r}")
    return best


def sign_in_with_account(ui, company, account, password, auto_login=False, remember=False, shots=True,
                         pid=None):
    """From the start screen: the account screen, the form filled in by keyboard, 登录.
    pid: the program whose screens these are, when several run on the display."""
    start = start_screen(ui, pid=pid)
    if shots:
        ui.shot("start-screen")
    ui.click(ui.widget(start, role="push button", name="澄屿账号登录"))
    screen = account_screen(ui, pid=pid)
    enterprise = ui.widget(screen, role="radio button", name="企业版")
    if not ui.checked(enterprise):
        ui.click(enterprise)
    ui.type_into(ui.widget(screen, description="请输入公司代码"), company)
    ui.type_into(ui.widget(screen, description="请输入账号"), account)
    ui.type_into(ui.widget(screen, description="请输入密码"), password)
    set_check(ui, ui.widget(screen, role="check box", name="记住密码"), remember)
    set_check(ui, ui.widget(screen, role="check box", name="自动登录"), auto_login)
    if auto_login:
        # automatic sign-in always implies a remembered password
        wait_until("记住密码 to follow 自动登录",
                   lambda: ui.checked(ui.widget(screen, role="check box", name="记住密码")), timeout=5)
    if shots:
        ui.shot("account-sign-in")
    ui.click(ui.widget(screen, role="push button", name="登录"))
    return screen


def set_check(ui, box, wanted):
    if ui.checked(box) != wanted:
        ui.click(box)
        wait_until("the check box to change", lambda: ui.checked(box) == wanted, timeout=5)


# --- the meeting list ------------------------------------------------------------------------

DATE_HEADER = re.compile(r"^(\d{1,2})月(\d{1,2})日$")
CODE_LABEL = re.compile(r"^会议ID：([\d ]+)$")


def date_text(day):
    return f"{day.month}月{day.day}日"


def meeting_list(ui, home):
    """The list as the user reads it, top to bottom: [(header text, [row, ...]), ...], each
    row a dict with code, subject, start, end and the row's widgets."""
    labels = ui.all_widgets(home, role="label")
    headers = []
    codes = []
    for label in labels:
        name = label.name or ""
        extents = ui.extents(label)
        if DATE_HEADER.match(name):
            headers.append((extents[1], name))
        match = CODE_LABEL.match(name)
        if match:
            codes.append((extents[1], match.group(1).replace(" ", ""), label))
    headers.sort()
    codes.sort(key=lambda item: item[0])
    groups = [(name, []) for _, name in headers]
    for y, code, label in codes:
        group = None
        for index, (header_y, _) in enumerate(headers):
            if header_y < y:
                group = index
        if group is None:
            raise JourneyError(f"meeting {code} is above every date header")
        groups[group][1].append(row_at(ui, home, y, code))
    return groups


def row_at(ui, home, code_y, code):
    """The widgets of one row: its subject lies 34 px above the code, its times left of it."""
    row = {"code": code}
    for label in ui.all_widgets(home, role="label"):
        x, y, w, h = ui.extents(label)
        name = label.name or ""
        if code_y - 40 <= y <= code_y - 25 and x > 60 and not DATE_HEADER.match(name) \
                and name != "今天" and not re.match(r"^\d\d:\d\d$", name) and name:
            if "subject" not in row or x < row["subject_x"]:
                row["subject"], row["subject_x"] = name, x
                row["subject_label"] = label
        if re.match(r"^\d\d:\d\d$", name) and code_y - 40 <= y <= code_y + 5:
            row["start" if y < code_y - 10 else "end"] = name
    for button in ui.all_widgets(home, role="push button"):
        x, y, w, h = ui.extents(button)
        # A row's buttons are named after its meeting: "加入 <subject> <start>", "更多操作 …".
        name = button.name or ""
        if name.startswith("加入 ") and code_y - 40 <= y <= code_y - 25:
            row["join"] = button
        if name.startswith("更多操作 ") and abs(y - code_y) <= 6:
            row["menu"] = button
    return row


def find_row(ui, home, code=None, subject=None, timeout=15):
    def look():
        for header, rows in meeting_list(ui, home):
            for row in rows:
                if (code is None or row["code"] == code) and (subject is None or row.get("subject") == subject):
                    row["day"] = header
                    return row
        return None
    return wait_until(f"the row of {code or subject!r}", look, timeout=timeout)


def no_row(ui, home, code, timeout=15):
    wait_until(f"the row of {code} to go away",
               lambda: all(row["code"] != code for _, rows in meeting_list(ui, home) for row in rows),
               timeout=timeout)


def list_area(ui, home):
    """The list's visible area: below the four action captions, to the window's bottom."""
    wx, wy, ww, wh = ui.extents(home)
    caption = ui.widget(home, role="label", name="加入会议")
    cy = ui.extents(caption)[1] + 20
    return (wx, cy + 10, ww, wy + wh - 20 - cy - 10)


def scroll_into_view(ui, home, acc, attempts=30):
    """Turns the mouse wheel over the list until the widget lies inside its visible area."""
    ax, ay, aw, ah = list_area(ui, home)
    for _ in range(attempts):
        x, y, w, h = ui.extents(acc)
        if y >= ay and y + h <= ay + ah:
            return
        ui.desktop.move_pointer(ax + aw // 2, ay + ah // 2)
        ui.desktop.xdotool("click", 5 if y + h > ay + ah else 4)
        time.sleep(0.1)
    raise JourneyError(f"could not scroll {acc.name!r} into view")


def choose_menu_entry(ui, entry, timeout=10):
    """A row's menu is a pop-up window of its own; click one of its entries."""
    def look():
        for window, _ in ui.windows():
            for item in ui.find_in(window, name=entry):
                if item.getRoleName() in ("menu item", "push button", "check menu item"):
                    return item
        return None
    item = wait_until(f"menu entry {entry!r}", look, timeout=timeout)
    ui.click(item)


def menu_entries(ui):
    names = []
    for window, _ in ui.windows():
        try:
            if window.getRoleName() != "popup menu":
                continue
        except Exception:
            continue
        for item in ui.walk(window):
            try:
                if item.getRoleName() == "menu item":
                    names.append((ui.extents(item)[1], item.name))
            except Exception:
                pass
    return [name for _, name in sorted(names)]


def x_windows(desktop, title):
    """The mapped X11 windows whose title matches title (a regular expression, whole)."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], capture_output=True,
                            text=True, env=desktop.env, timeout=10)
    return [w for w in result.stdout.split() if w]


def x_geometry(desktop, window):
    """Where the X server has a window: (x, y, width, height) on the screen."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                         env=desktop.env, timeout=10).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def drag_by_title(ui, desktop, window, dx, dy, grab_y=14):
    """Drags a frameless screen by its title area with the pointer, as a user moves it, and
    waits until the X server has the window dx, dy further; returns (before, after) positions.
    The position is the X server's, not the accessibility bus's: Qt reports where it asked to
    be, which a window manager may not have granted."""
    x, y, w, h = wait_until("the screen's extents", lambda: ui.extents(window), timeout=5)
    title = re.escape(window.name)
    candidates = [xw for xw in x_windows(desktop, title) if x_geometry(desktop, xw) == (x, y, w, h)]
    if not candidates:
        raise JourneyError(f"no X11 window {window.name!r} at {x},{y} {w}x{h}")
    xw = candidates[0]
    px, py = x + w // 2, y + grab_y
    desktop.move_pointer(px, py)
    time.sleep(0.05)
    desktop.xdotool("mousedown", 1)
    for step in range(1, 9):
        desktop.move_pointer(px + dx * step // 8, py + dy * step // 8)
    desktop.xdotool("mouseup", 1)
    wanted = (x + dx, y + dy)
    wait_until(f"the screen to move from {x},{y} to {wanted[0]},{wanted[1]}",
               lambda: x_geometry(desktop, xw)[:2] == wanted, timeout=5)
    log(f"dragged {window.name!r} from {x},{y} to {wanted[0]},{wanted[1]}")
    return (x, y), wanted


def today():
    return datetime.date.today()


def clear_of_slot_boundary(margin=60):
    """The schedule dialog offers the next half hour as the start, and refuses a start that
    has passed: a booking opened just before :00 or :30 and confirmed just after it would be
    refused. Waits until the next boundary is at least margin seconds away."""
    now = datetime.datetime.now()
    to_boundary = 1800 - (now.minute % 30) * 60 - now.second - now.microsecond / 1e6
    if to_boundary < margin:
        log(f"waiting {to_boundary + 1:.0f} s for the half hour to pass before booking")
        time.sleep(to_boundary + 1)
