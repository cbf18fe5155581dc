"""Harness for the user journeys: the real program, out of process, on a private X display.

Every journey gets its own Xvfb (so parallel tests never cover or steal the focus of each
other's windows), its own session bus with the accessibility bus, the platform simulator on
a free port with fresh data, and copies of the program in a folder of their own whose
config.ini points at that simulator. Widgets are found over the accessibility bus (Qt
exposes a widget's text or tool tip, its role and its screen extents there) and driven with
real pointer and key events through xdotool. Results are read from the screens, from the
simulator's control endpoints, from the meeting engine's state file and from the log.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

DEFAULT_TIMEOUT = 15.0


class JourneyError(AssertionError):
    pass


def wait_until(what, predicate, timeout=DEFAULT_TIMEOUT, interval=0.1):
    """Polls predicate until it returns something truthy; fails with `what` otherwise."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # a widget that went away while being read
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise JourneyError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def expect(condition, message):
    if not condition:
        raise JourneyError(message)


def end_process(process):
    """Ends a process that still runs: asked first, killed when it does not go in 5 s."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(5)


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


class Desktop:
    """A private X display with a session bus and the accessibility bus on it."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        self.display = None
        self.env = dict(os.environ)

    def start(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_fd)
        self.processes.append(xvfb)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise JourneyError("Xvfb did not report a display number")
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display
        os.environ["DISPLAY"] = self.display
        self.start_session()

    def start_session(self):
        """The session bus and the accessibility bus on self.display (another display
        server than Xvfb, e.g. a Wayland compositor's Xwayland, starts them this way)."""
        runtime = os.environ.get("XDG_RUNTIME_DIR") or os.path.join(self.workdir, "run")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env["XDG_RUNTIME_DIR"] = runtime
        os.environ["XDG_RUNTIME_DIR"] = runtime

        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env,
                               start_new_session=True)
        self.processes.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise JourneyError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address

        # Qt 5 connects to the accessibility bus without a race only when the display names it
        # (AT_SPI_BUS on the root window); asking the session bus for it first also starts the
        # bus launcher and, through it, the registry.
        reply = subprocess.run(
            ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply=literal", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True, text=True, env=self.env, timeout=20)
        a11y = reply.stdout.strip()
        if not a11y:
            raise JourneyError(f"no accessibility bus: {reply.stderr}")
        subprocess.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", a11y],
                       check=True, env=self.env, timeout=10)
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env["QT_ACCESSIBILITY"] = "1"
        log(f"display {self.display}, accessibility bus {a11y}")

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait(5)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], check=True, env=self.env, timeout=20)

    def move_pointer(self, x, y):
        """Moves the pointer and waits until the server has it there (xdotool's --sync waits
        for a movement, so it would hang when the pointer is already in place)."""
        here = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True,
                              env=self.env, timeout=10).stdout
        values = dict(line.split("=", 1) for line in here.split() if "=" in line)
        if values.get("X") == str(x) and values.get("Y") == str(y):
            return
        self.xdotool("mousemove", "--sync", x, y)

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path], check=True,
                       env=self.env, timeout=30)

    def set_clipboard(self, text):
        xclip = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"], stdin=subprocess.PIPE, start_new_session=True,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        xclip.stdin.write(text.encode("utf-8"))
        xclip.stdin.close()
        self.processes.insert(0, xclip)  # serves the selection until another owner takes it
        wait_until("the clipboard to hold the text", lambda: self.clipboard() == text, timeout=5)

    def clipboard(self):
        result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                                env=self.env, timeout=10)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""


class Platform:
    """The platform simulator on a free port with fresh data."""

    def __init__(self, bin_dir, workdir, extra_args=()):
        self.bin_dir = bin_dir
        self.data = os.path.join(workdir, "platform")
        self.extra_args = list(extra_args)
        self.process = None
        self.base_url = None
        self.port = None
        self.log_path = os.path.join(workdir, "platform.log")

    def start(self):
        os.makedirs(self.data, exist_ok=True)
        self.log_file = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [os.path.join(self.bin_dir, "zqmeeting-platform"), "--port", "0", "--data", self.data,
             "--reset", *self.extra_args],
            stdout=subprocess.PIPE, stderr=self.log_file)
        first = self.process.stdout.readline().decode()
        match = re.search(r"listening on 127\.0\.0\.1:(\d+)", first)
        if not match:
            raise JourneyError(f"the simulator did not start: {first!r}")
        self.port = int(match.group(1))
        self.base_url = f"http://127.0.0.1:{self.port}/"
        # The rest of its output (one line per request) goes on into the log file.
        self._pump = subprocess.Popen(["cat"], stdin=self.process.stdout, stdout=self.log_file)
        self.process.stdout.close()
        log(f"simulator at {self.base_url}")

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.resume()  # a stopped process would not see the termination
        for process in (self.process, getattr(self, "_pump", None)):
            end_process(process)

    def pause(self):
        os.kill(self.process.pid, signal.SIGSTOP)

    def resume(self):
        os.kill(self.process.pid, signal.SIGCONT)

    def request(self, path, form=None, method=None, body=None, timeout=10):
        url = self.base_url + path.lstrip("/")
        data = body
        if form is not None:
            data = urllib.parse.urlencode(form).encode()
        if method is None:
            method = "POST" if data is not None else "GET"
        request = urllib.request.Request(url, data=data, method=method)
        if form is not None:
            request.add_header("Content-Type", "application/x-www-form-urlencoded")
        with urllib.request.urlopen(request, timeout=timeout) as reply:
            return reply.read()

    def control(self, endpoint, method="POST", **form):
        if method == "GET":
            query = ("?" + urllib.parse.urlencode(form)) if form else ""
            raw = self.request("_control/" + endpoint + query, method="GET")
        else:
            raw = self.request("_control/" + endpoint, form=form, method="POST")
        answer = json.loads(raw.decode())
        if not answer.get("success"):
            raise JourneyError(f"control {endpoint} refused: {answer}")
        return answer.get("result")

    def state(self):
        return self.control("state", method="GET")


class MediaServer:
    """A private Janus media server (scripts/media-server) in a folder of its own; the
    simulator reads the media.ini it writes."""

    def __init__(self, folder):
        self.folder = folder
        self.ini_path = os.path.join(folder, "media.ini")
        self.values = {}
        source = os.environ.get("ZQ_SOURCE_DIR") or os.path.abspath(
            os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
        self.script = os.path.join(source, "scripts", "media-server")

    def start(self):
        os.makedirs(self.folder, exist_ok=True)
        if os.geteuid() == 0:
            # Run by root, Janus drops to nobody, who must pass through every folder above
            # its configuration; the temporary folders are the owner's only.
            self._open_path_for_others(self.folder)
        result = subprocess.run([self.script, "start", self.folder], capture_output=True, text=True,
                                timeout=60)
        if result.returncode != 0:
            raise JourneyError(f"the media server did not start: {result.stdout}{result.stderr}")
        self.values = {}
        with open(self.ini_path, encoding="utf-8") as ini:
            for line in ini:
                if "=" in line:
                    key, value = line.strip().split("=", 1)
                    self.values[key] = value
        if not self.values.get("admin") or not self.values.get("pid"):
            raise JourneyError("the media server wrote no usable media.ini")
        log(f"media server pid {self.pid} at {self.values.get('server')}")

    @staticmethod
    def _open_path_for_others(folder):
        path = os.path.abspath(folder)
        while path != os.path.dirname(path):
            mode = os.stat(path).st_mode
            if not mode & 0o001:
                os.chmod(path, (mode & 0o7777) | 0o011)
            path = os.path.dirname(path)

    @property
    def pid(self):
        return int(self.values.get("pid", "0") or 0)

    def running(self):
        if not self.pid:
            return False
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            return False
        # a killed Janus stays a zombie of nobody until the script's shell is gone
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                return stat.read().split(")")[-1].split()[0] != "Z"
        except OSError:
            return False

    def kill(self):
        """Ends Janus at once (SIGKILL), as a crash would."""
        os.kill(self.pid, signal.SIGKILL)
        wait_until("the media server to be gone", lambda: not self.running(), timeout=10)

    def stop(self):
        if os.path.exists(self.script) and os.path.isdir(self.folder):
            subprocess.run([self.script, "stop", self.folder], capture_output=True, timeout=30)

    def admin(self, request):
        """One admin API request; the admin secret is added here and never shown."""
        body = dict(request, transaction=request.get("transaction", "journey"),
                    admin_secret=self.values["adminSecret"])
        message = urllib.request.Request(self.values["admin"], data=json.dumps(body).encode(), method="POST")
        message.add_header("Content-Type", "application/json")
        with urllib.request.urlopen(message, timeout=5) as reply:
            return json.loads(reply.read().decode())

    def sessions(self):
        answer = self.admin({"janus": "list_sessions"})
        if answer.get("janus") != "success":
            raise JourneyError(f"list_sessions refused: {answer.get('error')}")
        return answer.get("sessions", [])

    def log_path(self):
        return os.path.join(self.folder, "janus", "janus.log")


class Client:
    """Copies of the program in a folder whose config.ini points at the simulator."""

    FILES = ("zqmeeting", "libzqmeetingsdk.so", "libzqmeetingmedia.so", "areaCode.dat", "软件许可及服务协议.pdf",
             "隐私政策.pdf")

    def __init__(self, bin_dir, workdir, desktop, platform, name=None, env=None):
        """name=None: the journey's user, with the HOME and XDG folders the test runs with.
        A name gives a user of its own on the same display: own HOME, XDG folders (so its
        own data folder and single-instance channel), program copy and engine files under
        <workdir>/<name>/; env is added to every start."""
        self.bin_dir = bin_dir
        self.desktop = desktop
        self.platform = platform
        self.name = name
        self.env = dict(env or {})
        base = workdir if name is None else os.path.join(workdir, name)
        self.home = None
        if name is not None:
            self.home = os.path.join(base, "home")
            runtime = os.path.join(base, "run")
            self.env.update({
                "HOME": self.home,
                "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
                "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
                "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
                "XDG_RUNTIME_DIR": runtime,
            })
        self.app_dir = os.path.join(base, "app")
        self.engine_control = os.path.join(base, "engine-control.jsonl")
        self.engine_state = os.path.join(base, "engine-state.json")
        self.processes = []
        self.outputs = []
        self.workdir = base

    def install(self):
        if self.name is not None:
            for key in ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
                os.makedirs(self.env[key], exist_ok=True)
            os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        os.makedirs(self.app_dir, exist_ok=True)
        for name in self.FILES:
            source = os.path.join(self.bin_dir, name)
            if os.path.exists(source):
                shutil.copy2(source, self.app_dir)
        translations = os.path.join(self.bin_dir, "translations")
        if os.path.isdir(translations):
            shutil.copytree(translations, os.path.join(self.app_dir, "translations"), dirs_exist_ok=True)
        base = self.platform.base_url
        with open(os.path.join(self.app_dir, "config.ini"), "w", encoding="utf-8") as config:
            config.write("[VERSION]\nNAME=澄屿云会议\nNO=1.0.0\n[CONFIG]\n")
            config.write(f"SERVICE_URL={base}\n")
            config.write(f"CLOUD_URL={base}capital-cloud-api/\n")
            config.write(f"IDM_URL={base}capital-idm/\n")
            config.write(f"GUIDE_URL={base}index.php?s=/2&page_id=194\n")
            config.write(f"UPDATE_URL={base}DEViziVodedor/update/DEViziVodedor_Windows_UpdateInstaller.zip\n")
            config.write(f"UPDATE_EXPLAIN={base}new/UpdateDescription.html?type=7\n")
        open(self.engine_control, "a").close()

    @property
    def data_dir(self):
        base = self.env.get("XDG_DATA_HOME") or os.environ.get("XDG_DATA_HOME") \
            or os.path.join(self.env.get("HOME") or os.path.expanduser("~"), ".local", "share")
        return os.path.join(base, "ZQMeeting")

    def start(self, *args, env=None):
        environment = dict(self.desktop.env)
        environment.update({
            "LANG": "C.UTF-8",
            "ZQ_SDK_ENGINE_CONTROL": self.engine_control,
            "ZQ_SDK_ENGINE_STATE": self.engine_state,
        })
        environment.pop("QT_QPA_PLATFORM", None)
        environment.pop("ZQ_SDK_ENGINE_HEADLESS", None)
        environment.update(self.env)
        if env:
            environment.update(env)
        index = len(self.processes)
        output = open(os.path.join(self.workdir, f"client-{index}.out"), "wb")
        process = subprocess.Popen([os.path.join(self.app_dir, "zqmeeting"), *args], env=environment,
                                   stdout=output, stderr=subprocess.STDOUT)
        self.processes.append(process)
        self.outputs.append(output)
        log(f"client {index} started (pid {process.pid}) {' '.join(args)}")
        return process

    def stop(self):
        for process in self.processes:
            end_process(process)
        for output in self.outputs:
            output.close()

    # --- the log -------------------------------------------------------------------------
    def log_text(self):
        texts = []
        if os.path.isdir(self.data_dir):
            for name in sorted(os.listdir(self.data_dir)):
                if name.endswith(".log"):
                    with open(os.path.join(self.data_dir, name), "rb") as f:
                        texts.append(f.read().decode("utf-8", "replace"))
        return "".join(texts)

    def log_mark(self):
        return len(self.log_text())

    def wait_log(self, pattern, since=0, timeout=DEFAULT_TIMEOUT):
        regex = re.compile(pattern)
        return wait_until(f"log line /{pattern}/",
                          lambda: regex.search(self.log_text()[since:]), timeout=timeout)

    # --- the meeting engine ----------------------------------------------------------------
    def engine(self):
        try:
            with open(self.engine_state, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def engine_command(self, **command):
        with open(self.engine_control, "a", encoding="utf-8") as f:
            f.write(json.dumps(command, ensure_ascii=False) + "\n")


class Screens:
    """Finding and driving widgets over the accessibility bus."""

    def __init__(self, desktop, shots_dir):
        import pyatspi  # after the buses are set up: the library reads them when first used
        self.pyatspi = pyatspi
        self.desktop = desktop
        self.shots_dir = shots_dir
        self.shot_number = 0
        os.makedirs(shots_dir, exist_ok=True)
        # Qt leaves pop-ups (menus, cards with the pop-up flag) out of the application's
        # children; they are known only from the events they send when shown.
        from gi.repository import GLib
        self._context = GLib.MainContext.default()
        self._popups = []
        pyatspi.Registry.registerEventListener(self._on_showing, "object:state-changed:showing")

    def _on_showing(self, event):
        try:
            if not event.detail1:
                return
            source = event.source
            role = source.getRoleName()
            if role in ("popup menu", "window", "dialog", "frame", "filler", "menu"):
                parent = source.parent
                if parent is None or parent.getRoleName() == "application":
                    if all(source != known for known in self._popups):
                        self._popups.append(source)
        except Exception:
            pass

    def pump(self):
        """Delivers the accessibility events that have arrived."""
        while self._context.iteration(False):
            pass

    # --- the tree ------------------------------------------------------------------------
    def applications(self, pid=None):
        apps = []
        desk = self.pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            try:
                app = desk.getChildAtIndex(i)
            except Exception:
                continue
            if app is None:
                continue
            try:
                if pid is not None and app.get_process_id() != pid:
                    continue
            except Exception:
                continue
            apps.append(app)
        return apps

    def _has_state(self, acc, state):
        # A widget that goes away while it is read has none of its states any more.
        try:
            return acc.getState().contains(state)
        except Exception:
            return False

    def _showing(self, acc):
        return self._has_state(acc, self.pyatspi.STATE_SHOWING)

    def windows(self, pid=None):
        """Top-level windows that are on the screen, as (accessible, title)."""
        self.pump()
        found = []
        for app in self.applications(pid):
            for i in range(app.childCount):
                try:
                    window = app.getChildAtIndex(i)
                    if window is None or not self._showing(window):
                        continue
                    found.append((window, window.name))
                except Exception:
                    continue
        alive = []
        for popup in self._popups:
            try:
                if pid is not None and popup.get_process_id() != pid:
                    alive.append(popup)
                    continue
                if self._showing(popup) and all(popup != window for window, _ in found):
                    found.append((popup, popup.name))
                alive.append(popup)
            except Exception:
                continue  # gone with its window
        self._popups = alive
        return found

    def window(self, title, pid=None, timeout=DEFAULT_TIMEOUT, contains=None):
        """Waits for a showing top-level window with this title (and, optionally, containing
        a widget whose name or description is `contains`)."""
        def look():
            for window, name in self.windows(pid):
                if name != title:
                    continue
                if contains is not None and not self.find_in(window, text=contains):
                    continue
                extents = self.extents(window)
                if extents and extents[2] > 1 and extents[3] > 1:
                    return window
            return None
        return wait_until(f"window {title!r}" + (f" with {contains!r}" if contains else ""), look,
                          timeout=timeout)

    def no_window(self, title, pid=None, timeout=DEFAULT_TIMEOUT):
        wait_until(f"window {title!r} to go away",
                   lambda: all(name != title for _, name in self.windows(pid)), timeout=timeout)

    def windows_containing(self, title, text, pid=None):
        """Showing windows (with this title, or any when None) that contain a widget whose
        name or description is text."""
        return [window for window, name in self.windows(pid)
                if (title is None or name == title) and self.find_in(window, text=text)]

    def window_titles(self, pid=None):
        return [name for _, name in self.windows(pid)]

    def _visible(self, acc):
        return self._has_state(acc, self.pyatspi.STATE_VISIBLE)

    def walk(self, root, showing=True):
        """The widgets under root; showing=True: only those on the screen, "visible": also
        those scrolled out of a scroll area's view, False: all."""
        stack = [root]
        while stack:
            acc = stack.pop()
            try:
                count = acc.childCount
            except Exception:
                continue
            for i in range(count - 1, -1, -1):
                try:
                    child = acc.getChildAtIndex(i)
                except Exception:
                    continue
                if child is None:
                    continue
                if showing == "visible":
                    if not self._visible(child):
                        continue
                elif showing and not self._showing(child):
                    continue
                yield child
                stack.append(child)

    def find_in(self, root, role=None, name=None, text=None, description=None, match=None, showing=True):
        """All widgets under root that fit: role (pyatspi role name, e.g. 'push button'),
        name (exact accessible name), description (exact, the tool tip), text (name or
        description), match (a regular expression searched in the name)."""
        results = []
        regex = re.compile(match) if match else None
        for acc in self.walk(root, showing):
            try:
                if role is not None and acc.getRoleName() != role:
                    continue
                accname = acc.name or ""
                if name is not None and accname != name:
                    continue
                if description is not None and (acc.description or "") != description:
                    continue
                if text is not None and accname != text and (acc.description or "") != text:
                    continue
                if regex is not None and not regex.search(accname):
                    continue
                results.append(acc)
            except Exception:
                continue
        return results

    def widget(self, window, timeout=DEFAULT_TIMEOUT, index=0, **criteria):
        def look():
            found = self.find_in(window, **criteria)
            found = [acc for acc in found if self._usable_extents(acc)]
            return found[index] if len(found) > index else None
        return wait_until(f"widget {criteria} in {self._title(window)!r}", look, timeout=timeout)

    def widgets(self, window, **criteria):
        return [acc for acc in self.find_in(window, **criteria) if self._usable_extents(acc)]

    def all_widgets(self, window, **criteria):
        """Like widgets(), including those scrolled out of view."""
        return [acc for acc in self.find_in(window, showing="visible", **criteria) if self.extents(acc)]

    def has(self, window, **criteria):
        return bool(self.widgets(window, **criteria))

    def _title(self, window):
        try:
            return window.name
        except Exception:
            return "?"

    def extents(self, acc):
        try:
            e = acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            return (e.x, e.y, e.width, e.height)
        except Exception:
            return None

    def _usable_extents(self, acc):
        e = self.extents(acc)
        return e is not None and e[2] > 0 and e[3] > 0 and e[0] > -20 and e[1] > -20

    def text_of(self, acc):
        """The text a widget shows: the text interface when it has one, else its name."""
        try:
            text = acc.queryText()
            return text.getText(0, text.characterCount)
        except Exception:
            return acc.name or ""

    def enabled(self, acc):
        return self._has_state(acc, self.pyatspi.STATE_ENABLED)

    def checked(self, acc):
        return self._has_state(acc, self.pyatspi.STATE_CHECKED)

    def focused(self, acc):
        return self._has_state(acc, self.pyatspi.STATE_FOCUSED)

    def dump(self, window):
        """The window's widgets as text (for failure reports and while writing a journey)."""
        lines = [f"window {self._title(window)!r} {self.extents(window)}"]
        for acc in self.walk(window):
            try:
                lines.append(f"  {acc.getRoleName()} name={acc.name!r} desc={acc.description!r} "
                             f"{self.extents(acc)} text={self.text_of(acc)!r}")
            except Exception:
                pass
        return "\n".join(lines)

    # --- input ---------------------------------------------------------------------------
    def click(self, acc, button=1, wait_enabled=True, dx=None, dy=None):
        if wait_enabled:
            wait_until(f"{acc.name or acc.description!r} to be enabled", lambda: self.enabled(acc), timeout=10)
        x, y, w, h = wait_until("widget extents", lambda: self.extents(acc), timeout=5)
        px = x + (w // 2 if dx is None else dx)
        py = y + (h // 2 if dy is None else dy)
        self.desktop.move_pointer(px, py)
        time.sleep(0.05)
        self.desktop.xdotool("click", button)

    def type_into(self, acc, text, clear=True, shown=None):
        """Clicks into a line edit and types, as a user would; checks the field took the text."""
        for attempt in range(3):
            self.click(acc)
            try:
                wait_until("the field to take the focus", lambda: self.focused(acc), timeout=2)
                break
            except JourneyError:
                # a toast (two seconds) may lie over the field and take the click
                if attempt == 2:
                    raise
                time.sleep(1)
        if clear:
            self.key("ctrl+a", "BackSpace")
        self.type(text)
        if acc.getRoleName() == "password text":
            # a password field shows bullets: check only that every character arrived
            wait_until("the password field to take the text",
                       lambda: acc.queryText().characterCount == len(text), timeout=5)
        else:
            shown = text if shown is None else shown
            wait_until(f"the field to show {shown!r}", lambda: shown in self.text_of(acc), timeout=5)

    def type(self, text):
        """Types text. Characters outside the keyboard map (Chinese) are pasted, as a user
        without an input method would: xdotool's temporary key remapping races with the
        client's keymap updates."""
        if not text:
            return
        if all(ord(ch) < 128 for ch in text):
            self.desktop.xdotool("type", "--delay", "15", "--", text)
            return
        self.desktop.set_clipboard(text)
        self.key("ctrl+v")

    def key(self, *keys):
        self.desktop.xdotool("key", "--delay", "30", *keys)

    # --- screenshots ---------------------------------------------------------------------
    def shot(self, name):
        self.shot_number += 1
        safe = re.sub(r"[^A-Za-z0-9_.-]+", "-", name)
        path = os.path.join(self.shots_dir, f"{self.shot_number:02d}-{safe}.png")
        self.desktop.screenshot(path)
        return path


class Journey:
    """One journey's whole set-up; use as a context manager. media=True: a private media
    server too, which the simulator is started with (--media). client=False: no client of
    the test's own user; the journey adds its users with add_client."""

    def __init__(self, name, platform_args=(), media=False, client=True):
        self.name = name
        self.bin_dir = os.environ.get("ZQ_TEST_BIN_DIR") or os.path.join(os.getcwd(), "bin")
        shots_root = os.environ.get("ZQ_E2E_SHOTS") or os.path.join(os.path.dirname(self.bin_dir), "e2e-shots")
        self.shots_dir = os.path.join(shots_root, name)
        shutil.rmtree(self.shots_dir, ignore_errors=True)
        self.workdir = tempfile.mkdtemp(prefix=f"zqjourney-{name}-",
                                        dir=os.environ.get("ZQ_TEST_TMP") or None)
        self.desktop = Desktop(self.workdir)
        self.media = MediaServer(os.path.join(self.workdir, "media")) if media else None
        if media:
            platform_args = (*platform_args, "--media", self.media.ini_path)
        self.platform = Platform(self.bin_dir, self.workdir, platform_args)
        self.client = None
        self.clients = []
        self.ui = None
        self._default_client = client

    def __enter__(self):
        try:
            self.desktop.start()
            if self.media is not None:
                self.media.start()
            self.platform.start()
            if self._default_client:
                self.client = self.add_client()
            self.ui = Screens(self.desktop, self.shots_dir)
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def add_client(self, name=None, env=None):
        """Another copy of the program; with a name, for a user of its own (see Client)."""
        client = Client(self.bin_dir, self.workdir, self.desktop, self.platform, name=name, env=env)
        client.install()
        self.clients.append(client)
        return client

    def __exit__(self, kind, value, trace):
        if kind is not None and self.ui is not None:
            try:
                self.ui.shot("failure")
            except Exception:
                pass
            self.dump_state()
        for part in (*reversed(self.clients), self.platform, self.media, self.desktop):
            if part is not None:
                try:
                    part.stop()
                except Exception as error:
                    log(f"stopping {part}: {error}")
        if kind is None:
            shutil.rmtree(self.workdir, ignore_errors=True)
        else:
            log(f"work folder kept: {self.workdir}")
        return False

    def dump_state(self):
        try:
            if self.ui is not None:
                log("windows on screen: " + ", ".join(repr(t) for t in self.ui.window_titles()))
                for window, title in self.ui.windows():
                    texts = []
                    for acc in self.ui.walk(window):
                        try:
                            if acc.name or acc.description:
                                texts.append(f"{acc.getRoleName()}:{acc.name or ''}|{acc.description or ''}")
                        except Exception:
                            pass
                    log(f"  {title!r}: " + "; ".join(texts[:60]))
        except Exception as error:
            log(f"no window list: {error}")
        for client in self.clients:
            who = "" if client.name is None else f"{client.name} "
            prefix = "" if client.name is None else f"{client.name}-"
            text = client.log_text()
            tail = text.splitlines()[-40:]
            log(f"{who}client log tail:\n    " + "\n    ".join(tail))
            log(f"{who}engine state: " + json.dumps(client.engine(), ensure_ascii=False)[:2000])
            # kept beside the screenshots: the temporary folders go with the test
            try:
                with open(os.path.join(self.shots_dir, f"{prefix}client.log"), "w", encoding="utf-8") as f:
                    f.write(text)
                for index in range(len(client.processes)):
                    name = f"client-{index}.out"
                    shutil.copy2(os.path.join(client.workdir, name), os.path.join(self.shots_dir, prefix + name))
                if os.path.exists(client.engine_state):
                    shutil.copy2(client.engine_state, os.path.join(self.shots_dir, f"{prefix}engine-state.json"))
            except OSError as error:
                log(f"could not keep the logs: {error}")
        try:
            shutil.copy2(self.platform.log_path, os.path.join(self.shots_dir, "platform.log"))
            if self.media is not None and os.path.exists(self.media.log_path()):
                shutil.copy2(self.media.log_path(), os.path.join(self.shots_dir, "janus.log"))
        except OSError as error:
            log(f"could not keep the logs: {error}")


def run(journey_functions):
    """Runs the journey named on the command line (or all); exit code 0 when it passes."""
    names = sys.argv[1:] or list(journey_functions)
    failed = 0
    for name in names:
        started = time.monotonic()
        log(f"journey {name}: start")
        try:
            journey_functions[name]()
        except Exception as error:
            failed += 1
            log(f"journey {name}: FAILED after {time.monotonic() - started:.1f} s: {error}")
            import traceback
            traceback.print_exc()
        else:
            log(f"journey {name}: passed in {time.monotonic() - started:.1f} s")
    return 1 if failed else 0
