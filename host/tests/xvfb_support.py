"""What the real-window tests share: a virtual X display that answers, formhost started on it with
its output read line by line, and both stopped at the end."""
import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import time

SKIP = 77


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def skip_without_xvfb():
    if not shutil.which("Xvfb"):
        print("Xvfb is not installed")
        sys.exit(SKIP)


def arguments():
    """The command line every real-window test takes; skips the test when Xvfb is missing."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--formhost", required=True)
    parser.add_argument("--form", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--work", required=True)
    # Modules the form needs, registered with regctl in $FORMKIT_HOME before formhost starts.
    parser.add_argument("--regctl")
    parser.add_argument("--module", action="append")
    args = parser.parse_args()
    skip_without_xvfb()
    return args


def _start_once(work):
    """One try: the server and its display, or None when it did not come up answering."""
    # -displayfd lets the server pick a free display and tell us its number; -noreset keeps it from
    # resetting (and dropping clients) when the last client of a check disconnects.
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "a")
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
    log.close()
    os.close(write_end)
    number = b""
    deadline = time.time() + 30
    while not number.endswith(b"\n") and time.time() < deadline:
        ready, _, _ = select.select([read_end], [], [], 1)
        if ready:
            chunk = os.read(read_end, 64)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    number = number.decode().strip()
    if not number.isdigit():
        server.kill()
        server.wait()
        return None
    display = ":" + number
    # The number is reported before the server is sure to serve clients (servers started at the
    # same moment by other programs may still contend for it): wait until a client is served.
    deadline = time.time() + 10
    while time.time() < deadline and server.poll() is None:
        probe = subprocess.run(["xdpyinfo", "-display", display], capture_output=True)
        if probe.returncode == 0:
            return server, display
        time.sleep(0.1)
    server.kill()
    server.wait()
    return None


def start_xvfb(work):
    """A fresh work folder and a virtual display that answers: (server, ":N")."""
    if not shutil.which("xdpyinfo"):
        fail("xdpyinfo is not installed (./kit setup installs it)")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for _ in range(5):
        started = _start_once(work)
        if started:
            return started
        time.sleep(0.5)
    fail("Xvfb did not start a display that answers: " + open(os.path.join(work, "xvfb.log")).read())


class Output:
    """formhost's standard output, read from the raw pipe as lines arrive: a buffered readline could
    hold a line in its buffer while select waits on the empty pipe."""

    def __init__(self, stream):
        self.fd = stream.fileno()
        self.lines = []
        self.pending = b""
        self.closed = False

    def read_until(self, done, seconds):
        deadline = time.time() + seconds
        while not done(self.lines) and not self.closed and time.time() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.5)
            if not ready:
                continue
            chunk = os.read(self.fd, 4096)
            if not chunk:
                self.closed = True
                break
            self.pending += chunk
            *complete, self.pending = self.pending.split(b"\n")
            self.lines.extend(line.decode("utf-8", "replace").rstrip("\r") for line in complete)
        return done(self.lines)


def start_formhost(formhost, form, script, work, display):
    """formhost show on the display, and its output; fails unless the script reaches "ready"."""
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
    # The display libraries (SDL, D-Bus, X11) leave allocations behind at exit, some in libraries
    # already unloaded, where a leak check cannot tell them from ours; formhost's own code is
    # leak-checked by the headless script tests.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    errors = os.path.join(work, "formhost.err")
    host = subprocess.Popen([formhost, "show", form, "--script", script], cwd=work, env=env,
                            stdout=subprocess.PIPE, stderr=open(errors, "w"))
    out = Output(host.stdout)
    if not out.read_until(lambda lines: "ready" in lines, 60):
        stop(host, None)
        fail("formhost did not reach the wait: " + repr(out.lines) + " " + open(errors).read())
    if "running without a window" in open(errors).read():
        stop(host, None)
        fail("formhost found no display: " + open(errors).read())
    return host, out


def stop(host, server):
    if host and host.poll() is None:
        host.send_signal(signal.SIGTERM)
        try:
            host.wait(10)
        except subprocess.TimeoutExpired:
            host.kill()
    if server:
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()


def find_window(root, title, ending=False):
    """The window under root whose name is title (or ends with it), searched depth first."""
    for child in root.query_tree().children:
        try:
            name = child.get_wm_name()
            if name == title or (ending and isinstance(name, str) and name.endswith(title)):
                return child
        except Exception:
            pass
        found = find_window(child, title, ending)
        if found:
            return found
    return None


def wait_for_window(x, title, ending=False, what=""):
    """The window named title once it is mapped (fails after 10 s), and its origin on the root."""
    from Xlib import X
    root = x.screen().root
    window = None
    for _ in range(100):
        window = find_window(root, title, ending)
        if window and window.get_attributes().map_state == X.IsViewable:
            break
        time.sleep(0.1)
    if not window:
        fail("no window named " + repr(title) + what)
    return window


def origin_of(window, root):
    """Root coordinates of the window's top left pixel."""
    origin = window.translate_coords(root, 0, 0)
    return -origin.x, -origin.y
